// The progress of a batch on standard error: a bar with the count, the rate
// and the time left when standard error is a terminal, redrawn at most ten
// times a second; nothing otherwise.
#pragma once

#include <chrono>
#include <cstddef>

class ProgressMeter {
 public:
  explicit ProgressMeter(std::size_t total);
  void advance(std::size_t done);
  // Clears the bar; returns the seconds since the start.
  double finish();

 private:
  void draw(std::size_t done, double seconds);

  std::size_t total_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_drawn_;
};
