// A C++ program that uses every declaration of a set of headers, so that it
// links only when the library defines each one: functions and static data
// by their address, member functions, constructors and destructors by calls
// that name them (never run). Protected and private members count as well:
// the program is built with -fno-access-control.
//
// Each class's uses are written in a class derived from it, so that the
// types its members name (its nested enums and structs, its bases') are
// found as they are in the header.
#pragma once

#include <string>
#include <vector>

#include "tests/library/header_declarations.h"

// headers: the names to include, as "tresslin/gdi.h".
std::string program_using_every_declaration(const DeclaredScope& root, const std::vector<std::string>& headers);
