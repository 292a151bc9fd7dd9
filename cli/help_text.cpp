// Help, manual page and completion script, all written from the command
// tables, so that they always list the options the parser accepts.
#include "cli/help_text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/com_host.h"
#include "engine/symbology_table.h"

namespace {

// Column at which each option's help text starts. A usage of 28 or more characters, indent
// included, is printed on a line of its own, so a usage written in front of help always leaves at
// least one blank before it.
constexpr std::size_t USAGE_COLUMN = 28;

// The completion function: the command names first, then per command its
// options and the values of the option before the cursor.
constexpr char COMPLETION_HEAD[] = R"(# bash completion for tresslin, written by 'tresslin help --bash-completion'
_tresslin() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} options
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "%s--help --version" -- "$cur"))
    return
  fi
  case "${COMP_WORDS[1]}" in
)";
// Closes the case on the command word: an unknown command completes nothing. Otherwise a word
// starting with '-' completes from the options that the command's branch put in $options, and any
// other word completes as a file name.
constexpr char COMPLETION_TAIL[] = R"(    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _tresslin tresslin
)";

constexpr char PROGRAM_SUMMARY[] = "write barcode pictures as PNG, GIF or BMP files";

// Splits at newlines. A final newline adds no empty line, but empty lines inside stay: "a\n\nb\n"
// gives "a", "" and "b". The views point into text, which must outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// The options of a command and the help option every command has.
std::vector<OptionSpec> listed_options(const Command& command) {
  std::vector<OptionSpec> options(command.options.begin(), command.options.end());
  options.push_back(HELP_OPTION);
  return options;
}

// Each help line is padded to USAGE_COLUMN. The usage fills the padding of the first line only and
// is cleared after it, so the later lines start blank.
void print_option(const OptionSpec& option, std::FILE* out) {
  std::string usage = "  " + option_usage(option);
  std::vector<std::string_view> help = lines_of(option.help);
  if (usage.size() + 1 > USAGE_COLUMN) {
    std::fprintf(out, "%s\n", usage.c_str());
    usage.clear();
  }
  for (std::string_view line : help) {
    std::fprintf(out, "%-*s%.*s\n", static_cast<int>(USAGE_COLUMN), usage.c_str(), static_cast<int>(line.size()),
                 line.data());
    usage.clear();
  }
}

// roff text: backslashes escaped, a leading dot or quote kept literal.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    // '-' is written \- so that roff sets a minus sign, not a hyphen, in options such as --man.
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // \& is a zero-width character; put first, it keeps roff from reading the line as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// A blank line becomes a paragraph break. A line indented by two spaces starts on a new line with
// its indent kept as two unpaddable spaces, as in the examples of the footers.
void write_roff_lines(std::string_view text, std::FILE* out) {
  for (std::string_view line : lines_of(text)) {
    if (line.empty())
      std::fputs(".PP\n", out);
    else if (line.starts_with("  "))
      std::fprintf(out, ".br\n\\ \\ %s\n", roff(line.substr(2)).c_str());
    else
      std::fprintf(out, "%s\n", roff(line).c_str());
  }
}

// One .SS section per command: its synopsis, its description, one tagged paragraph per option
// including --help, and then the footer after a paragraph break when the footer is not empty.
void write_command_section(const Command& command, std::FILE* out) {
  std::fprintf(out, ".SS \"tresslin %s %s\"\n", command.name, roff(command.synopsis).c_str());
  write_roff_lines(command.description, out);
  for (const OptionSpec& option : listed_options(command)) {
    std::fprintf(out, ".TP\n.B %s\n", roff(option_usage(option)).c_str());
    for (std::string_view line : lines_of(option.help)) std::fprintf(out, "%s\n", roff(line).c_str());
  }
  if (*command.footer != '\0') {
    std::fputs(".PP\n", out);
    write_roff_lines(command.footer, out);
  }
}

// The words an option's value may be completed with: the symbology names,
// the choices of a value such as "top|bottom|center", or none.
std::string value_words(const OptionSpec& option) {
  std::string_view value = option.value_name;
  // A NAME|N value completes with every name in the symbology table, each followed by a space.
  if (value == "NAME|N") {
    std::string words;
    for (const Symbology& entry : symbology_table()) words += std::string(entry.name) + " ";
    return words;
  }
  // Only value names made of lower-case letters and bars count as choices: "top|bottom|center"
  // gives "top bottom center", while "N" or "PATH" give nothing.
  bool choices = value.find('|') != std::string_view::npos &&
                 std::all_of(value.begin(), value.end(), [](char c) { return c == '|' || (c >= 'a' && c <= 'z'); });
  if (!choices) return {};
  std::string words(value);
  std::replace(words.begin(), words.end(), '|', ' ');
  return words;
}

bool names_a_file(const OptionSpec& option) {
  std::string_view value = option.value_name;
  return value.find("FILE") != std::string_view::npos || value == "PATH" ||
         value.find("TEMPLATE") != std::string_view::npos;
}

void write_command_completion(const Command& command, std::FILE* out) {
  std::string words;
  for (const OptionSpec& option : listed_options(command)) {
    if (option.short_name != 0) words += std::string("-") + option.short_name + " ";
    words += std::string("--") + option.long_name + " ";
  }
  std::fprintf(out, "    %s)\n      case \"$prev\" in\n", command.name);
  for (const OptionSpec& option : listed_options(command)) {
    // Options without a value get no $prev branch. Every valued option gets one, even when nothing
    // completes, so right after it neither option names nor files are offered.
    if (option.value_name == nullptr) continue;
    std::string spellings = std::string("--") + option.long_name;
    // Both spellings form one case pattern, for example "-f|--format".
    if (option.short_name != 0) spellings = std::string("-") + option.short_name + "|" + spellings;
    std::string values = value_words(option);
    if (!values.empty())
      std::fprintf(out, "        %s) COMPREPLY=($(compgen -W \"%s\" -- \"$cur\")); return ;;\n", spellings.c_str(),
                   values.c_str());
    else if (names_a_file(option))
      std::fprintf(out, "        %s) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n", spellings.c_str());
    else
      std::fprintf(out, "        %s) return ;;\n", spellings.c_str());
  }
  std::fprintf(out, "      esac\n      options=\"%s\" ;;\n", words.c_str());
}

}  // namespace

void print_program_help(std::FILE* out) {
  std::fputs("usage: tresslin COMMAND [OPTIONS] [ARGUMENTS]\n       tresslin --version\n\ncommands:\n", out);
  for (const Command* command : all_commands()) std::fprintf(out, "  %-13s %s\n", command->name, command->summary);
  std::fputs(
      "\nOptions are written --name VALUE, --name=VALUE, -s VALUE or -sVALUE, in any\n"
      "order among the arguments; \"--\" ends the options.\n"
      "'tresslin COMMAND --help' describes the options of a command.\n",
      out);
}

void print_command_help(const Command& command, std::FILE* out) {
  std::fprintf(out, "usage: tresslin %s %s\n\n%s\noptions:\n", command.name, command.synopsis, command.description);
  for (const OptionSpec& option : listed_options(command)) print_option(option, out);
  if (*command.footer != '\0') std::fprintf(out, "\n%s", command.footer);
}

void write_manual_page(std::FILE* out) {
  // The date field of .TH is left empty, and the version goes in the source field.
  std::fprintf(out, ".TH TRESSLIN 1 \"\" \"tresslin %s\" \"User Commands\"\n", TRESSLIN_VERSION);
  std::fprintf(out, ".SH NAME\ntresslin \\- %s\n", PROGRAM_SUMMARY);
  std::fputs(
      ".SH SYNOPSIS\n.B tresslin\n.I COMMAND\n[\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n.br\n"
      ".B tresslin \\-\\-version\n.SH DESCRIPTION\n",
      out);
  for (const Command* command : all_commands())
    std::fprintf(out, ".TP\n.B %s\n%s\n", command->name, roff(command->summary).c_str());
  std::fputs(
      ".PP\nOptions are written \\-\\-name VALUE, \\-\\-name=VALUE, \\-s VALUE or \\-sVALUE, in any order "
      "among the arguments; \\-\\- ends the options.\n.SH COMMANDS\n",
      out);
  for (const Command* command : all_commands()) write_command_section(*command, out);
}

void write_bash_completion(std::FILE* out) {
  std::string names;
  for (const Command* command : all_commands()) names += std::string(command->name) + " ";
  // The only %s of COMPLETION_HEAD takes the command names, each followed by a space, so the list
  // runs on into --help.
  std::fprintf(out, COMPLETION_HEAD, names.c_str());
  // Each command's branch must come after the head's case line and before the tail's catch-all,
  // which closes the case.
  for (const Command* command : all_commands()) write_command_completion(*command, out);
  std::fputs(COMPLETION_TAIL, out);
}
