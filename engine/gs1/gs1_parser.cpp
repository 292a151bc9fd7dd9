/*
 * Turns bracketed GS1 text into a Gs1ElementString. parse_gs1 calls read_element repeatedly. Each
 * call reads one "(AI)" with read_ai, looks the AI up in the table, reads its data with read_data,
 * checks the data against the table entry and appends the pair to a local result. The encoded and
 * shown strings are built only after every element passes and the associations between AIs hold.
 * Only then is the result moved into out, so out is left untouched by any error.
 */
#include "engine/gs1/gs1_parser.h"

#include "engine/gs1/gs1_ai_table.h"
#include "engine/gs1/gs1_checks.h"
#include "engine/matrix/symbol_data.h"

namespace {

constexpr std::size_t MIN_AI_DIGITS = 2;
constexpr std::size_t MAX_AI_DIGITS = 4;
constexpr char ESCAPE = '\\';

std::string bracket_error(const std::string& what) { return "error: malformed GS1 brackets: " + what; }

bool is_ai_text(std::string_view text) {
  if (text.size() < MIN_AI_DIGITS || text.size() > MAX_AI_DIGITS) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Reads "(AI)" at position; returns the AI or an error.
std::string read_ai(std::string_view text, std::size_t& position, std::string& error) {
  // position always lies inside text here: parse_gs1 calls only while position < size, and
  // read_data stops on the '(' of the next element.
  if (text[position] != '(') {
    error = bracket_error("the data must begin with an AI in parentheses, e.g. (01)");
    return "";
  }
  std::size_t close = text.find(')', position);
  if (close == std::string_view::npos) {
    error = bracket_error("'(' at position " + std::to_string(position + 1) + " has no ')'");
    return "";
  }
  // The AI is the text between the parentheses, so "(0(1)" gives "0(1", which is refused because
  // it is not all digits.
  std::string_view ai = text.substr(position + 1, close - position - 1);
  if (!is_ai_text(ai)) {
    error = bracket_error("(" + std::string(ai) + ") is not an AI of 2 to 4 digits");
    return "";
  }
  // Leaves position just after ')'. When that is the end of text, read_data reads nothing and the
  // caller reports no data, as for "(01)".
  position = close + 1;
  return std::string(ai);
}

// Reads the data up to the next '(' or the end, taking "\(" and "\)" as
// parentheses of the data.
std::string read_data(std::string_view text, std::size_t& position, std::string& error) {
  std::string data;
  for (; position < text.size() && text[position] != '('; ++position) {
    char c = text[position];
    if (c == ')') {
      error = bracket_error("')' at position " + std::to_string(position + 1) + " closes no '('; write \\) in data");
      return "";
    }
    // A backslash before any other character, or at the end of the text, is kept as data: "\A"
    // stays two characters.
    if (c == ESCAPE && position + 1 < text.size() && (text[position + 1] == '(' || text[position + 1] == ')'))
      c = text[++position];
    data += c;
  }
  return data;
}

std::string read_element(std::string_view text, std::size_t& position, Gs1ElementString& out) {
  std::string error;
  std::string ai = read_ai(text, position, error);
  if (!error.empty()) return error;
  const Gs1Ai* entry = find_gs1_ai(ai);
  if (entry == nullptr) return "error: AI (" + ai + ") is not a GS1 Application Identifier";
  std::string data = read_data(text, position, error);
  if (!error.empty()) return error;
  // Empty data is refused before the entry's checks, so check_gs1_data never sees it.
  if (data.empty()) return "error: AI (" + ai + ") has no data";
  error = check_gs1_data(ai, *entry, data);
  if (!error.empty()) return error;
  out.elements.emplace_back(std::move(ai), std::move(data));
  return "";
}

// The AIs and data, with an FNC1 separator after every field whose AI is
// not of predefined length, except the last.
std::string encoded_of(const Gs1ElementString& element_string) {
  std::string encoded;
  const auto& elements = element_string.elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    encoded += elements[i].first + elements[i].second;
    // Example: (01)09501101530003(10)AB(17)260101 encodes as 0109501101530003 and 10AB, then a
    // separator, then 17260101, with no spaces. There is no separator after 01 because it has a
    // predefined length, one after 10 because it has none, and none after 17 because it is last.
    if (i + 1 < elements.size() && !gs1_ai_has_predefined_length(elements[i].first)) encoded += GS1_SEPARATOR;
  }
  return encoded;
}

std::string shown_of(const Gs1ElementString& element_string) {
  std::string shown;
  for (const auto& [ai, data] : element_string.elements) shown += "(" + ai + ")" + data;
  return shown;
}

}  // namespace

std::string parse_gs1(std::string_view text, Gs1ElementString& out) {
  if (text.empty()) return "error: GS1 data is empty; give AIs in parentheses with their data, e.g. (01)09501101530003";
  Gs1ElementString parsed;
  for (std::size_t position = 0; position < text.size();) {
    std::string error = read_element(text, position, parsed);
    if (!error.empty()) return error;
  }
  std::string error = check_gs1_associations(parsed.elements);
  if (!error.empty()) return error;
  parsed.encoded = encoded_of(parsed);
  parsed.shown = shown_of(parsed);
  out = std::move(parsed);
  return "";
}
