// The command-line parser of the tresslin commands.
#include "cli/options.h"

namespace {

const OptionSpec* find_long(std::span<const OptionSpec> options, std::string_view name) {
  // --help is matched before the command's table, so every command accepts it.
  if (name == HELP_OPTION.long_name) return &HELP_OPTION;
  for (const OptionSpec& option : options)
    if (name == option.long_name) return &option;
  return nullptr;
}

const OptionSpec* find_short(std::span<const OptionSpec> options, char name) {
  if (name == HELP_OPTION.short_name) return &HELP_OPTION;
  // Entries with short_name 0 have no short form and never match.
  for (const OptionSpec& option : options)
    if (option.short_name != 0 && name == option.short_name) return &option;
  return nullptr;
}

// Reads the long option at args[i], "--name" or "--name=value"; advances i
// past a separate value.
UsageError parse_long(std::span<const OptionSpec> options, std::span<char* const> args, std::size_t& i,
                      ParsedOptions& parsed) {
  std::string_view arg = args[i];
  std::size_t equals = arg.find('=');
  // The spelling is the text before any '='. substr(2) drops the "--", so "--border=3" gives the
  // name "border", the spelling "--border" and the value "3".
  std::string spelling(arg.substr(0, equals));
  const OptionSpec* option = find_long(options, std::string_view(spelling).substr(2));
  if (option == nullptr) return "unknown option '" + spelling + "'";
  if (option->value_name == nullptr) {
    if (equals != std::string_view::npos) return spelling + " takes no value";
    parsed.set(option->long_name, {spelling, ""});
    return {};
  }
  if (equals != std::string_view::npos) {
    parsed.set(option->long_name, {spelling, std::string(arg.substr(equals + 1))});
    return {};
  }
  // A separate value is taken from the next word even if it starts with '-'. For example,
  // "--prefix -x" sets the prefix to "-x".
  if (i + 1 == args.size()) return spelling + " needs a value " + option->value_name;
  parsed.set(option->long_name, {spelling, args[++i]});
  return {};
}

// Reads the short options clustered at args[i]: flags, then at most one
// option with a value, which takes the rest of the word or the next one.
UsageError parse_short(std::span<const OptionSpec> options, std::span<char* const> args, std::size_t& i,
                       ParsedOptions& parsed) {
  std::string_view arg = args[i];
  // Flags in a cluster are set in turn, and the first option that takes a value ends the cluster.
  // "-qs5" sets q and then gives s the value "5".
  for (std::size_t at = 1; at < arg.size(); ++at) {
    std::string spelling = std::string("-") + arg[at];
    const OptionSpec* option = find_short(options, arg[at]);
    if (option == nullptr) return "unknown option '" + spelling + "'";
    if (option->value_name == nullptr) {
      parsed.set(option->long_name, {spelling, ""});
      continue;
    }
    if (at + 1 < arg.size()) {
      parsed.set(option->long_name, {spelling, std::string(arg.substr(at + 1))});
    } else {
      if (i + 1 == args.size()) return spelling + " needs a value " + option->value_name;
      parsed.set(option->long_name, {spelling, args[++i]});
    }
    return {};
  }
  return {};
}

}  // namespace

const OptionValue* ParsedOptions::find(std::string_view long_name) const {
  // The map's std::less<> comparator lets the string_view be looked up without building a
  // std::string.
  auto found = values_.find(long_name);
  return found == values_.end() ? nullptr : &found->second;
}

UsageError parse_options(std::span<const OptionSpec> options, std::span<char* const> args, ParsedOptions& parsed) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    UsageError error;
    // A lone "-" and words that do not start with '-' are operands. After "--", every word is an
    // operand.
    if (options_ended || arg.size() < 2 || arg[0] != '-')
      parsed.add_operand(std::string(arg));
    else if (arg == "--")
      options_ended = true;
    else if (arg[1] == '-')
      error = parse_long(options, args, i, parsed);
    else
      error = parse_short(options, args, i, parsed);
    // Parsing stops at the first error, so later words are not read.
    if (!error.empty()) return error;
  }
  return {};
}

std::string option_usage(const OptionSpec& option) {
  // The four spaces line up long names with those that follow "-s, ".
  std::string usage = option.short_name != 0 ? std::string("-") + option.short_name + ", " : "    ";
  usage += std::string("--") + option.long_name;
  if (option.value_name != nullptr) usage += std::string(" ") + option.value_name;
  return usage;
}
