// Reading a whole file, or standard input for "-", through the C library's
// streams: the program never starts the C++ stream machinery.
#pragma once

#include <string>

// The file's bytes in text; false with the system's reason when it cannot be
// opened or read.
bool read_whole_file(const std::string& path, std::string& text, std::string& reason);
