// Figures by name and the ratio targets stated by the benchmark files.
#include "bench/summary.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {

// Function-local statics are built on first use, so targets added from other files' static
// initialisers find the vector ready whatever order those initialisers run in.
std::vector<RatioTarget>& targets() {
  static std::vector<RatioTarget> all;
  return all;
}

std::map<std::string, double>& figures() {
  static std::map<std::string, double> all;
  return all;
}

}  // namespace

bool add_ratio_target(const RatioTarget& target) {
  targets().push_back(target);
  return true;
}

// Recording a name again replaces its earlier value.
void record_figure(const std::string& name, double value) { figures()[name] = value; }

double figure(const std::string& name) {
  const auto found = figures().find(name);
  return found == figures().end() ? 0 : found->second;
}

void print_ratio_targets() {
  std::printf("\nRatios (medians; the machine is shared, so read them as such):\n");
  for (const RatioTarget& target : targets()) {
    const double numerator = figure(target.numerator);
    const double denominator = target.denominator.empty() ? 1 : figure(target.denominator);
    // A figure that was never recorded reads as 0, so its target prints as not measured rather
    // than dividing by zero.
    if (numerator <= 0 || denominator <= 0) {
      std::printf("  %-58s  not measured\n", target.label.c_str());
      continue;
    }
    const double ratio = numerator / denominator;
    // For example, a numerator of 0.6 over 0.4 gives 1.5; with limit 2 and at_least false, 1.5 <=
    // 2 is met.
    const bool met = target.at_least ? ratio >= target.limit : ratio <= target.limit;
    std::printf("  %-58s %8.3f  (target %s %.2f): %s\n", target.label.c_str(), ratio, target.at_least ? ">=" : "<=",
                target.limit, met ? "met" : "NOT met");
  }
}
