// A small CSV reader: one pass over the text, one state for "inside quotes".
#include "cli/csv_table.h"

namespace {

// An empty line leaves one empty field; a line holding only a comma has two fields and is kept.
bool blank(const CsvRecord& record) { return record.fields.size() == 1 && record.fields[0].empty(); }

}  // namespace

std::vector<CsvRecord> read_csv(std::string_view text) {
  std::vector<CsvRecord> records;
  std::size_t line = 1;
  CsvRecord record{line, {""}};
  bool quoted = false;
  auto finish_record = [&] {
    if (!blank(record)) records.push_back(record);
    record = {line, {""}};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    std::string& field = record.fields.back();
    if (quoted) {
      // Inside quotes a doubled quote is one literal quote, and its partner is skipped.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == ',') {
      record.fields.emplace_back();
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      ++line;
      finish_record();
    } else {
      field += c;
    }
  }
  record.unterminated_quote = quoted;
  // An open quote at the end keeps even a blank last record, so the caller can report it.
  if (!blank(record) || quoted) records.push_back(record);
  return records;
}
