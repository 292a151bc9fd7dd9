// Labels on two cores: the C interface from two threads of one process
// against two processes, each making the same number of labels (a
// 20-character Code 128 PNG into memory) at once. The threads share nothing
// but the drawing layer, so they should gain nearly what two processes gain:
// the target is at least 0.9 of the processes' speed-up over one thread.
#include <tresslin/tresslin.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/barcode_picture.h"
#include "bench/peers.h"
#include "bench/summary.h"

namespace {

constexpr int LABELS = 3000;
constexpr int ROUNDS = 3;

const bool targets = add_ratio_target(
    {"C interface: 2 threads' speed-up / 2 processes' speed-up", "parallel threads over processes", "", 0.9, true});

void make_labels(int count) {
  tresslin_options options;
  tresslin_options_init(&options);
  options.symbology = 20;
  options.data = BENCH_DATA;
  for (int i = 0; i < count; ++i) {
    unsigned char* bytes = nullptr;
    size_t size = 0;
    tresslin_encode(&options, TRESSLIN_PNG, &bytes, &size, nullptr, 0);
    tresslin_free(bytes);
  }
}

template <typename Work>
double seconds_of(Work work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double one_thread() { return seconds_of([] { make_labels(LABELS); }); }

double two_threads() {
  return seconds_of([] {
    std::thread other(make_labels, LABELS);
    make_labels(LABELS);
    other.join();
  });
}

double two_processes() {
  return seconds_of([] {
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      if (child == 0) {
        make_labels(LABELS);
        ::_exit(0);
      }
    }
    for (pid_t child : children) ::waitpid(child, nullptr, 0);
  });
}

}  // namespace

void measure_parallel_labels() {
  make_labels(LABELS / 10);
  double alone = 1e9, threads = 1e9, processes = 1e9;
  for (int round = 0; round < ROUNDS; ++round) {
    alone = std::min(alone, one_thread());
    threads = std::min(threads, two_threads());
    processes = std::min(processes, two_processes());
  }
  const double by_threads = 2 * alone / threads, by_processes = 2 * alone / processes;
  std::printf("C interface, %d labels each: one thread %.0f/s; two threads %.2fx; two processes %.2fx\n", LABELS,
              LABELS / alone, by_threads, by_processes);
  record_figure("parallel threads over processes", by_threads / by_processes);
}
