// Timing a whole process: started with posix_spawn, waited for, wall-clock
// time from the spawn to its end.
#pragma once

#include <string>
#include <vector>

// Seconds, or a negative number when the program could not be started or
// did not exit with status 0. environment entries ("NAME=value") replace
// those of this process with the same name.
double time_process(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// The program's path found in PATH, or empty.
std::string find_program(const std::string& name);
