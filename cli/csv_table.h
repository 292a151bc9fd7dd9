// Reading CSV text: fields separated by commas, quoted with '"' when they
// hold commas, quotes ("" inside quotes) or line breaks; lines end in LF or
// CRLF. Blank lines are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
  std::size_t line;  // where the record starts, counted from 1
  std::vector<std::string> fields;
  bool unterminated_quote = false;
};

std::vector<CsvRecord> read_csv(std::string_view text);
