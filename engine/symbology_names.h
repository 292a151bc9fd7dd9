// The names people use for the symbology numbers: one canonical name per
// encoded number, the aliases it is also known by, and a line on the data it
// accepts. Read by the command line, its help and the README.
#pragma once

#include <span>
#include <string_view>

struct SymbologyName {
  int number;
  const char* name;                  // canonical: "code128"
  std::span<const char* const> aliases;  // "code-128", ...
  const char* title;                 // "Code 128"
  const char* data;                  // the data it accepts, one line
};

// Every number the dispatcher encodes, in ascending order.
std::span<const SymbologyName> symbology_names();

// The entry whose number, canonical name or alias (any case, with or
// without "-", "_" or " ") matches; nullptr when none does.
const SymbologyName* find_symbology_name(std::string_view name);
const SymbologyName* find_symbology_number(int number);
