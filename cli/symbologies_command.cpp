// tresslin symbologies: the engine's name table, and with --all what the
// dispatcher makes of every other number.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/shared_options.h"
#include "engine/dispatch.h"
#include "engine/result.h"
#include "engine/symbology.h"
#include "engine/symbology_table.h"

namespace {

constexpr int LAST_LISTED_NUMBER = 123;  // it stands for itself and all above

constexpr OptionSpec OPTIONS[] = {
    JSON_OPTION,
    {'a', "all", nullptr, "also list the numbers the dispatcher substitutes or refuses"},
};

// A run of neighbouring numbers that the dispatcher treats alike.
struct NumberRun {
  // Inclusive bounds: a single number has first equal to last.
  int first;
  int last;
  SymbologyFate fate;
};

// A fate is refused only when its result is an error; a fate that only carries a message is still
// accepted.
bool refused(const SymbologyFate& fate) { return is_error(fate.result); }

// Refused numbers keep their own number; they are alike when their
// messages are.
bool same_fate(const SymbologyFate& a, const SymbologyFate& b) {
  // Accepted fates must also encode as the same number, so 3 and 4 both sent to 5 join, while one
  // sent to 5 and one sent to 6 split.
  return refused(a) == refused(b) && a.message == b.message && (refused(a) || a.encoded_as == b.encoded_as);
}

// A dispatcher message without its "warning: " or "error: " label.
std::string reason(const std::string& message) {
  // Only the first ": " is cut, so "error: bad: value" becomes "bad: value"; a message without ":
  // " is returned whole.
  std::size_t colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// Every number from 0 to 123 that is not encoded as itself under a name.
std::vector<NumberRun> other_numbers() {
  std::vector<NumberRun> runs;
  for (int number = 0; number <= LAST_LISTED_NUMBER; ++number) {
    SymbologyFate fate = symbology_fate(number);
    // Numbers that encode as themselves and have a table row are skipped, as the table part
    // already lists them; a number accepted as itself without a row stays and is shown as drawing
    // nothing.
    if (!refused(fate) && fate.encoded_as == number && find_symbology(number) != nullptr) continue;
    // The last run grows only when this number directly follows it and fares the same; a skipped
    // number in between starts a new run.
    if (!runs.empty() && runs.back().last == number - 1 && same_fate(runs.back().fate, fate))
      runs.back().last = number;
    else
      runs.push_back({number, number, fate});
  }
  return runs;
}

std::string range_text(const NumberRun& run) {
  // Only 0 alone and a run starting at 123 speak for numbers beyond the scan; a run such as 0 to 5
  // prints as 0-5.
  if (run.first == 0 && run.last == 0) return "0 and below";
  if (run.first == LAST_LISTED_NUMBER) return std::to_string(run.first) + " and above";
  if (run.first == run.last) return std::to_string(run.first);
  return std::to_string(run.first) + "-" + std::to_string(run.last);
}

std::string outcome_text(const SymbologyFate& fate) {
  if (refused(fate)) return "refused: " + reason(fate.message);
  const Symbology* target = find_symbology(fate.encoded_as);
  // An accepted target without a table row is shown as drawing nothing.
  if (target == nullptr) return "accepted, draws nothing";
  std::string text = "as " + std::to_string(fate.encoded_as) + " " + target->name;
  // Accepted fates read "as N NAME", with the message's reason in brackets when the dispatcher
  // gave one.
  return fate.message.empty() ? text : text + " (" + reason(fate.message) + ")";
}

void print_text(bool all) {
  // The number takes 4 columns and the name 16, so the alias line below is padded by 23 characters
  // to start under the title.
  std::printf("%4s  %-16s %s\n", "N", "NAME", "SYMBOLOGY: DATA");
  for (const Symbology& entry : symbology_table()) {
    std::printf("%4d  %-16s %s: %s\n", entry.number, entry.name, entry.title, entry.data);
    if (entry.aliases.empty()) continue;
    std::string aliases;
    for (const char* alias : entry.aliases) aliases += (aliases.empty() ? "" : ", ") + std::string(alias);
    std::printf("%23s also: %s\n", "", aliases.c_str());
  }
  if (!all) return;
  std::printf("\nnumbers from %d up are Tresslin's own, for symbologies the component's numbers leave out.\n",
              FIRST_OWN_SYMBOLOGY);
  std::printf("\nother numbers:\n");
  for (const NumberRun& run : other_numbers())
    std::printf("  %-13s %s\n", range_text(run).c_str(), outcome_text(run.fate).c_str());
}

void print_json(bool all) {
  std::printf("{\"symbologies\": [");
  // The separator is a newline for the first entry and ",\n" after it, so the array gets no
  // trailing comma.
  const char* separator = "\n";
  for (const Symbology& entry : symbology_table()) {
    std::string aliases;
    // Aliases become quoted strings joined by ", ", giving [] for an entry with none.
    for (const char* alias : entry.aliases) aliases += (aliases.empty() ? "" : ", ") + json_string(alias);
    std::printf("%s  {\"number\": %d, \"name\": %s, \"aliases\": [%s], \"title\": %s, \"data\": %s}", separator,
                entry.number, json_string(entry.name).c_str(), aliases.c_str(), json_string(entry.title).c_str(),
                json_string(entry.data).c_str());
    separator = ",\n";
  }
  std::printf("\n]");
  if (all) {
    std::printf(",\n\"other_numbers\": [");
    separator = "\n";
    for (const NumberRun& run : other_numbers()) {
      // Ranges are written as their display text, such as "7-9", not as numbers; encoded_as is
      // printed for refused runs too, as the fate gives it.
      std::printf("%s  {\"numbers\": %s, \"refused\": %s, \"encoded_as\": %d, \"message\": %s}", separator,
                  json_string(range_text(run)).c_str(), refused(run.fate) ? "true" : "false", run.fate.encoded_as,
                  json_string(run.fate.message).c_str());
      separator = ",\n";
    }
    std::printf("\n]");
  }
  std::printf("}\n");
}

// Operands are refused; --all applies to both forms, and --json only chooses the form.
int run(const ParsedOptions& options) {
  if (!options.operands().empty())
    return usage_error(SYMBOLOGIES_COMMAND, "unexpected argument '" + options.operands()[0] + "'");
  if (options.has("json"))
    print_json(options.has("all"));
  else
    print_text(options.has("all"));
  return 0;
}

}  // namespace

const Command SYMBOLOGIES_COMMAND = {
    "symbologies",
    "list the symbologies with their numbers, names and data",
    "[--json] [--all]",
    "Lists every symbology the component encodes: its number, its name and the\n"
    "other names -s also takes, and the data it accepts. With --all, the other\n"
    "numbers follow with what the component makes of them: a neighbour it\n"
    "encodes instead, or a refusal.\n",
    OPTIONS,
    "examples:\n"
    "  tresslin symbologies\n"
    "  tresslin symbologies --json --all\n",
    run,
};
