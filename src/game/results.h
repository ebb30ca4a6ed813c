// What the contests scored: each contest writes its part, the results screen adds them up and the
// high-score screen offers the sum to the table.
#pragma once

#include <array>
#include <cstdint>

struct ContestResults {
  std::array<int32_t, 5> mountainRounds{};  // rounds 1..3 of the mountain run
  int32_t rolling = 0;                      // the road roll
  std::array<int32_t, 5> jumps{};           // long jumps 1..3
  int32_t overall = 0;                      // sum of the seven results, set by the results screen
};
extern ContestResults Results;  // what the contests scored; zero at start-up
