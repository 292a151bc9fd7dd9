// The batch progress bar.
#include "cli/progress_meter.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Characters between the brackets; draw fills BAR_WIDTH * done / total of them.
constexpr int BAR_WIDTH = 30;
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(100);

double seconds_between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

// Whether standard error is a terminal is decided once here; if it is not, advance draws nothing,
// though finish still returns the elapsed seconds.
ProgressMeter::ProgressMeter(std::size_t total)
    : total_(total),
      terminal_(::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      last_drawn_(start_) {}

void ProgressMeter::advance(std::size_t done) {
  if (!terminal_) return;
  auto now = std::chrono::steady_clock::now();
  // Redraws within 100 ms of the last are skipped, except that a call with done equal to total
  // always draws, so the bar ends on the full count.
  if (now - last_drawn_ < REDRAW_INTERVAL && done != total_) return;
  last_drawn_ = now;
  draw(done, seconds_between(start_, now));
}

void ProgressMeter::draw(std::size_t done, double seconds) {
  // With no items the bar is shown full. Example: 30 * 7 / 20 is 10 filled, by integer division.
  int filled = total_ == 0 ? BAR_WIDTH : static_cast<int>(BAR_WIDTH * done / total_);
  double rate = seconds > 0 ? done / seconds : 0;
  // Remaining seconds, rounded: 5 items left at 2 per second gives 2.5 + 0.5, so 3, printed as
  // 0:03.
  long left = rate > 0 ? static_cast<long>((total_ - done) / rate + 0.5) : 0;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu  %.0f/s  %ld:%02ld left ", std::string(filled, '#').c_str(),
               std::string(BAR_WIDTH - filled, ' ').c_str(), done, total_, rate, left / 60, left % 60);
  std::fflush(stderr);
}

double ProgressMeter::finish() {
  // Returns the cursor and erases the line, so no bar is left on the terminal.
  if (terminal_) std::fprintf(stderr, "\r\033[K");
  return seconds_between(start_, std::chrono::steady_clock::now());
}
