// Runs the benchmarks, then the peers (bwip-js in one Node process, and the
// whole-process comparison with GNU barcode), and prints every ratio target
// after the table.
#include <benchmark/benchmark.h>

#include "bench/peers.h"
#include "bench/summary.h"

namespace {

// Keeps each benchmark's median (or its one run without repetitions) as a
// figure under the benchmark's name, and its best repetition, where a
// benchmark asks for it, under the name and "/best".
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool best = run.run_type == Run::RT_Aggregate && run.aggregate_name == "best";
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median" && !best) continue;
      record_figure(run.run_name.function_name + (best ? "/best" : ""),
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  run_peers();
  print_ratio_targets();
  return 0;
}
