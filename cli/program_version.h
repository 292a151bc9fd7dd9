// What "tresslin --version" prints.
#pragma once

#include <cstdio>

// The program's version, the version of the module it loads and that
// module's path, and the image library's version text.
void print_version(std::FILE* out);
