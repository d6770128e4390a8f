#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "EffectGrid.h"
#include "effects/Interpolation.h"

namespace qz::test {
namespace {

// Lane values of track 1's Volume lane, lines from..to.
std::vector<int> volume(TrackerFixture& f, int from, int to) {
  std::vector<int> v;
  for (int l = from; l <= to; ++l) v.push_back(f.song().lanes.value(1, song::kVolume, l));
  return v;
}

class Interpolation : public ::testing::Test {
 protected:
  void SetUp() override { f.start(); }
  TrackerFixture f;
  EffectColumn fx{f};
};

TEST(Rounding, MidpointsGoToTheEvenNeighbour) {
  struct Case {
    int a, b, expected;
  };
  // Key values at lines 1 and 3; the value at line 2.
  for (const Case& c : {Case{0, 127, 64}, Case{0, 1, 0}, Case{0, 3, 2}, Case{127, 0, 64}, Case{3, 0, 2},
                        Case{0, 5, 2}, Case{10, 20, 15}}) {
    EXPECT_EQ(effects::interpolate(c.a, c.b, 1, 3, 2), c.expected) << c.a << " " << c.b;
  }
}

TEST_F(Interpolation, TypedKeyValuesBecomeAStraightLineThroughThem) {
  fx.set(1, "0");
  fx.set(3, "127");
  EXPECT_EQ(volume(f, 1, 4), (std::vector<int>{0, 64, 127, 127}));
  EXPECT_EQ(fx.text(2), "64");
  EXPECT_EQ(fx.color(2), toolkit::kDefaultColor);
  EXPECT_EQ(fx.color(3), views::kKeyValueColor);
  fx.set(3, "1");
  EXPECT_EQ(volume(f, 1, 3), (std::vector<int>{0, 0, 1}));
}

TEST_F(Interpolation, TheLastKeyValueHoldsToTheEnd) {
  fx.set(5, "100");
  int last = f.song().length();
  // 127 to 100 over lines 1-5: 120.25, 113.5 (to the even 114), 106.75.
  EXPECT_EQ(volume(f, 2, 4), (std::vector<int>{120, 114, 107}));
  for (int l = 5; l <= last; ++l) ASSERT_EQ(f.song().lanes.value(1, song::kVolume, l), 100) << l;
  EXPECT_EQ(fx.text(last), "100");
}

TEST_F(Interpolation, EqualKeyValuesMakeAFlatLineBetweenThemAndUndoBringsBackTheSlope) {
  fx.set(5, "0");
  fx.set(25, "100");
  const std::vector<int> slope = volume(f, 5, 30);
  fx.set(15, "100");
  // Lines 15-25 lie on a flat line, only its ends key values; lines 5-15
  // make a steeper slope.
  EXPECT_EQ(volume(f, 15, 30), std::vector<int>(16, 100));
  EXPECT_EQ(volume(f, 5, 6), (std::vector<int>{0, 10}));
  for (int l = 16; l <= 24; ++l) ASSERT_FALSE(f.song().lanes.key(1, song::kVolume, l)) << l;
  EXPECT_TRUE(f.song().lanes.key(1, song::kVolume, 25));
  EXPECT_EQ(fx.text(20), "100");
  ASSERT_TRUE(f.choose("Undo effect value"));
  EXPECT_EQ(volume(f, 5, 30), slope);
  EXPECT_EQ(fx.text(20), std::to_string(slope[15]));
  EXPECT_FALSE(f.song().lanes.key(1, song::kVolume, 15));
}

TEST_F(Interpolation, DeletingAMiddleKeyJoinsItsNeighbours) {
  fx.set(5, "0");
  fx.set(10, "100");
  fx.set(20, "30");
  fx.clear(10);
  // 0 to 30 over lines 5-20: two more on every line.
  EXPECT_EQ(volume(f, 5, 20), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}));
  EXPECT_EQ(fx.color(10), toolkit::kDefaultColor);
  EXPECT_FALSE(f.song().lanes.key(1, song::kVolume, 10));
  // Without a later key the earlier value holds to the end.
  fx.clear(20);
  for (int l = 5; l <= f.song().length(); ++l) ASSERT_EQ(f.song().lanes.value(1, song::kVolume, l), 0) << l;
}

TEST_F(Interpolation, AKeyOnTheLastLineRecomputesOnlyUpToIt) {
  int last = f.song().length();
  fx.set(10, "0");
  fx.set(last, "54");
  ASSERT_EQ(last, 64);
  // 127 to 0 over lines 1-10: 14.11 less on every line, rounded.
  EXPECT_EQ(volume(f, 1, 10), (std::vector<int>{127, 113, 99, 85, 71, 56, 42, 28, 14, 0}));
  // 0 to 54 over lines 10-64: one more on every line.
  std::vector<int> rising(55);
  std::iota(rising.begin(), rising.end(), 0);
  EXPECT_EQ(volume(f, 10, 64), rising);
}

TEST_F(Interpolation, AdjacentKeysMakeAStepAndAKeyAfterLineOneKeepsBoth) {
  fx.set(2, "10");
  EXPECT_EQ(volume(f, 1, 3), (std::vector<int>{127, 10, 10}));
  fx.set(6, "20");
  fx.set(7, "90");
  EXPECT_EQ(volume(f, 5, 8), (std::vector<int>{18, 20, 90, 90}));
}

TEST_F(Interpolation, GrowingTheSongCarriesTheLastLineInDefaultColour) {
  f.main().settings.length.setText("32");
  f.main().settings.length.check();
  ASSERT_EQ(f.song().length(), 32);
  fx.set(16, "0");
  fx.set(32, "32");
  f.main().settings.length.setText("64");
  f.main().settings.length.check();
  ASSERT_EQ(f.song().length(), 64);
  for (int l = 33; l <= 64; ++l) {
    ASSERT_EQ(f.song().lanes.value(1, song::kVolume, l), 32) << l;
    ASSERT_FALSE(f.song().lanes.key(1, song::kVolume, l));
    ASSERT_EQ(fx.text(l), "32");
    ASSERT_EQ(fx.color(l), toolkit::kDefaultColor);
  }
  // The other lanes grow the same way.
  EXPECT_EQ(f.song().lanes.value(1, song::kReverb, 64), 40);
}

TEST_F(Interpolation, ARefreshShowsItsProgress) {
  fx.set(40, "0");
  EXPECT_EQ(f.main().progress.stepText.text(), "interpolating effects...");
  EXPECT_EQ(f.main().progress.progressBar.maximum(), f.song().length() - 1);
  EXPECT_FALSE(f.main().progress.form.visible());
  EXPECT_TRUE(f.main().form.enabled());
  EXPECT_TRUE(f.grid().redraw());
}

}  // namespace
}  // namespace qz::test
