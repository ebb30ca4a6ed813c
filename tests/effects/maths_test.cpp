// Rounding, degree sine and cosine, and random ranges.
#include "maths/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "effects/effects.h"
#include "effects/headless_effects.h"
#include "platform/platform.h"

namespace {

// Checks the small numeric helpers against fixed tables, exactly where the result is exact and
// within a tolerance elsewhere. The random tests start the headless platform first, since that
// also seeds the generator with 1, and then set their own seed where they need one. CountPast
// keeps its state in the caller's counter, so its test follows that counter from call to call.
TEST(Maths, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    float value;
    int rounded;
  };
  // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. Values beyond the range of int stop
  // at its limits and NaN gives 0, where a plain cast would be undefined.
  const Case cases[] = {{0.5f, 0},
                        {1.5f, 2},
                        {2.5f, 2},
                        {3.5f, 4},
                        {-0.5f, 0},
                        {-1.5f, -2},
                        {-2.5f, -2},
                        {0.49f, 0},
                        {0.51f, 1},
                        {-0.51f, -1},
                        {63.997f, 64},
                        {24.0f, 24},
                        {1e10f, std::numeric_limits<int>::max()},
                        {-1e10f, std::numeric_limits<int>::min()},
                        {std::nanf(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(Maths, SineAndCosineTakeDegrees) {
  EXPECT_EQ(SinDeg(90.0f), 1.0f);
  // Not exactly 0, because no floating-point angle equals a quarter turn.
  EXPECT_LT(std::fabs(CosDeg(90.0f)), 1e-6f);
  EXPECT_EQ(SinDeg(0.0f), 0.0f);
  EXPECT_EQ(CosDeg(0.0f), 1.0f);
  EXPECT_EQ(CosDeg(180.0f), -1.0f);
  EXPECT_EQ(SinDeg(-90.0f), -1.0f);
  EXPECT_NEAR(SinDeg(30.0f), 0.5f, 1e-6f);
  EXPECT_NEAR(CosDeg(60.0f), 0.5f, 1e-6f);
  EXPECT_NEAR(SinDeg(390.0f), 0.5f, 1e-6f);
}

TEST(Maths, SineUsesTheSinglePrecisionDegreeConstant) {
  // 0.017453292f is a little below pi / 180, which shows at large angles: 3600 degrees is
  // then not a whole number of turns and the sine is about -4.9e-7 rather than 0.
  const double expected = std::sin(3600.0 * static_cast<double>(0.017453292f));
  // Equality holds only if the product is kept in double: near 62.8 neighbouring floats are about
  // 3.8e-6 apart, too coarse for a difference of 4.9e-7.
  EXPECT_EQ(SinDeg(3600.0f), static_cast<float>(expected));
  EXPECT_NE(SinDeg(3600.0f), static_cast<float>(std::sin(3600.0 * 3.14159265358979323846 / 180.0)));
}

TEST(Maths, RandomRangeCoversBothBoundsAndNothingElse) {
  StartHeadlessEffects();
  SeedRandom(3);
  struct Range {
    int16_t min;
    int16_t max;
  };
  for (const Range r : {Range{-2, 2}, Range{1, 3}, Range{-3, 0}, Range{100, 200}}) {
    std::set<int> seen;
    // The widest range has 101 values, so 3000 draws leave practically no chance of missing one,
    // and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 3000; ++i) {
      const int v = RandomRange(r.min, r.max);
      ASSERT_GE(v, r.min);
      ASSERT_LE(v, r.max);
      seen.insert(v);
    }
    // With the bounds already checked, the right number of distinct values means that each one
    // came up.
    EXPECT_EQ(static_cast<int>(seen.size()), r.max - r.min + 1) << r.min << ".." << r.max;
  }
}

TEST(Maths, RandomRangeIsTheMaximumLessADraw) {
  StartHeadlessEffects();
  SeedRandom(5);
  std::vector<int> draws;
  for (int i = 0; i < 20; ++i) draws.push_back(RandomInt(15));
  // Seeding again replays the same draws, which also shows that RandomRange takes one draw per
  // call: 0 gives 20 and 15 gives 5.
  SeedRandom(5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomRange(5, 20), 20 - draws[static_cast<std::size_t>(i)]) << i;
}

TEST(Maths, AnEmptyRangeGivesItsBound) {
  StartHeadlessEffects();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomRange(5, 5), 5);
  EXPECT_EQ(RandomRange(-7, -7), -7);
}

TEST(Maths, CountPastIsTrueEveryLimitPlusOneCountsAndStartsOver) {
  int32_t counter = 0;
  std::vector<int> passed;
  for (int count = 1; count <= 12; ++count) {
    if (CountPast(counter, 3)) passed.push_back(count);
    // With limit 3 the counter runs 1, 2, 3 and goes back to 0 on the fourth count, the one that
    // passes.
    EXPECT_EQ(counter, count % 4) << "count " << count;
  }
  EXPECT_EQ(passed, (std::vector<int>{4, 8, 12}));
  counter = 7;  // already past: the next count passes
  EXPECT_TRUE(CountPast(counter, 5));
  EXPECT_EQ(counter, 0);
}

}  // namespace
