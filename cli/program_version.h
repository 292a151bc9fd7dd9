// What "tresslin --version" prints.
#pragma once

#include <cstdio>

// The program's version, the module's file version from its version
// resource, and the image library's version text.
void print_version(std::FILE* out);
