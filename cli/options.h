// The one option mechanism of the tresslin commands. A command declares its
// options as a table; the parser reads "--name VALUE", "--name=VALUE", "-s
// VALUE", "-sVALUE", clustered short flags ("-qv"), operands anywhere, and
// "--" to end the options. The help, the manual page and the shell
// completion are generated from the same tables.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A usage error message; empty when there is none.
using UsageError = std::string;

struct OptionSpec {
  char short_name;         // 's', or 0 for none
  const char* long_name;   // "symbology"
  const char* value_name;  // "N"; nullptr for a flag
  const char* help;        // one line, or several separated by '\n'
};

// One option as the user gave it: the spelling typed ("-s" or "--symbology")
// and its value (empty for a flag).
struct OptionValue {
  std::string spelling;
  std::string value;
};

// The options and operands of one command line; a repeated option keeps its
// last value.
class ParsedOptions {
 public:
  bool has(std::string_view long_name) const { return values_.count(std::string(long_name)) != 0; }
  const OptionValue* find(std::string_view long_name) const;
  void set(const std::string& long_name, OptionValue value) { values_[long_name] = std::move(value); }
  void erase(const std::string& long_name) { values_.erase(long_name); }
  const std::vector<std::string>& operands() const { return operands_; }
  void add_operand(std::string operand) { operands_.push_back(std::move(operand)); }
  bool help_asked() const { return has("help"); }

 private:
  std::map<std::string, OptionValue, std::less<>> values_;
  std::vector<std::string> operands_;
};

// The option every command has.
inline constexpr OptionSpec HELP_OPTION = {'h', "help", nullptr, "show this help and exit"};

// Reads args against the command's options (and --help). Unknown options,
// missing values and values given to flags are usage errors.
UsageError parse_options(std::span<const OptionSpec> options, std::span<char* const> args, ParsedOptions& parsed);

// "-s, --symbology N" or "    --border N", as the help shows an option.
std::string option_usage(const OptionSpec& option);
