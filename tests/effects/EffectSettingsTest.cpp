#include <gtest/gtest.h>

#include <functional>

#include "EffectGrid.h"
#include "effects/EffectSettings.h"

namespace qz::test {
namespace {

// Columns of track t in the effect settings grid.
int activeCol(int t) { return 3 * t - 2; }
int startCol(int t) { return 3 * t - 1; }
int showCol(int t) { return 3 * t; }

class EffectSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    f.choose("add instrument track");
    f.ui.clearMessages();
  }
  toolkit::Grid& fxGrid() { return f.main().song.effects; }
  int lane(int t, int e, int line) { return f.song().lanes.value(t, e, line); }

  TrackerFixture f;
  EffectColumn track2{f, 2};
};

TEST_F(EffectSettings, ActiveTogglesTheCellAndTheFlag) {
  fxGrid().userClick(song::kChorus, activeCol(2));
  EXPECT_EQ(fxGrid().text(song::kChorus, activeCol(2)), "yes");
  EXPECT_TRUE(f.song().track[2].active[song::kChorus]);
  fxGrid().userClick(song::kChorus, activeCol(2));
  EXPECT_EQ(fxGrid().text(song::kChorus, activeCol(2)), "no");
  EXPECT_FALSE(f.song().track[2].active[song::kChorus]);
  // The clicked track became the current one.
  fxGrid().userClick(song::kVolume, activeCol(1));
  EXPECT_EQ(f.song().currentTrack(), 1);
  EXPECT_EQ(f.grid().col(), 9);
}

// The box asks "enter a value" under the title "effect start value" and
// offers the start value the cell shows.
TEST_F(EffectSettings, TheStartValueBoxOffersTheCellsValue) {
  f.ui.answerInput("100.5");
  fxGrid().userClick(song::kVolume, startCol(2));
  fxGrid().userClick(song::kVolume, startCol(2));  // cancelled
  fxGrid().userClick(song::kReverb, startCol(1));  // cancelled
  const auto& asked = f.ui.inputs();
  ASSERT_EQ(asked.size(), 3u);
  for (const auto& box : asked) {
    EXPECT_EQ(box.prompt, "enter a value");
    EXPECT_EQ(box.title, "effect start value");
  }
  EXPECT_EQ(asked[0].defaultText, "127");
  EXPECT_EQ(asked[1].defaultText, "100.5");
  EXPECT_EQ(asked[2].defaultText, "40");
}

// A click that lands on no data cell (a header, a lane name, the blank area
// right of the last track) does not act on the cell that was current.
TEST_F(EffectSettings, AClickOnNoDataCellActsOnNothing) {
  struct Click {
    const char* where;
    std::function<void(toolkit::Grid&)> click;
  };
  const Click clicks[] = {
      {"Active header", [](toolkit::Grid& g) { g.userClick(0, activeCol(2)); }},
      {"Start value header", [](toolkit::Grid& g) { g.userClick(0, startCol(2)); }},
      {"lane name", [](toolkit::Grid& g) { g.userClick(song::kPan, 0); }},
      {"corner", [](toolkit::Grid& g) { g.userClick(0, 0); }},
      {"blank area right of the last track", [](toolkit::Grid& g) { g.userClick(song::kPan, g.cols()); }},
      // As the screen reports a press and release outside every cell.
      {"outside the cells",
       [](toolkit::Grid& g) {
         g.userMouseDown(-1, -1);
         g.userMouseUpAndClick(toolkit::Grid::kLeftButton, 900, 40);
       }},
  };
  for (int role : {activeCol(2), startCol(2)}) {
    f.ui.answerInput("5");
    fxGrid().userClick(song::kPan, role);  // the current cell the clicks must leave alone
    const std::string text = fxGrid().text(song::kPan, role);
    const std::size_t boxes = f.ui.inputs().size();
    for (const Click& c : clicks) {
      c.click(fxGrid());
      EXPECT_EQ(fxGrid().text(song::kPan, role), text) << c.where;
      EXPECT_EQ(f.ui.inputs().size(), boxes) << c.where;
      EXPECT_EQ(fxGrid().row(), song::kPan) << c.where;
      EXPECT_EQ(fxGrid().col(), role) << c.where;
    }
  }
  EXPECT_TRUE(f.song().track[2].active[song::kPan]);
  EXPECT_EQ(lane(2, song::kPan, 1), 5);
}

TEST_F(EffectSettings, StartValueOfAHiddenLaneChangesOnlyTheLane) {
  track2.set(10, "0");  // a Volume key on the shown lane
  f.song().model.setLaneKey(2, song::kPan, 6, true);
  f.song().model.setLaneValue(2, song::kPan, 6, 0);
  std::string shownBefore = track2.text(3);
  f.ui.answerInput("127");
  fxGrid().userClick(song::kPan, startCol(2));
  EXPECT_EQ(fxGrid().text(song::kPan, startCol(2)), "127");
  EXPECT_EQ(lane(2, song::kPan, 1), 127);
  // 127 to the key 0 at line 6: 25.4 less on every line, rounded; line 7 on
  // is left as it was.
  std::vector<int> pan;
  for (int l = 1; l <= 7; ++l) pan.push_back(lane(2, song::kPan, l));
  EXPECT_EQ(pan, (std::vector<int>{127, 102, 76, 51, 25, 0, 64}));
  EXPECT_EQ(track2.text(3), shownBefore);
  EXPECT_EQ(f.grid().row(), 1);
}

TEST_F(EffectSettings, StartValueOfTheShownLaneRedrawsUpToTheNextKey) {
  track2.set(10, "0");
  f.ui.answerInput("100.5");
  fxGrid().userClick(song::kVolume, startCol(2));
  EXPECT_EQ(fxGrid().text(song::kVolume, startCol(2)), "100.5");
  EXPECT_EQ(lane(2, song::kVolume, 1), 100);  // 100.5 to the even 100
  EXPECT_EQ(track2.text(1), "100");
  // 100 to the key 0 at line 10: 11.11 less on every line, rounded.
  std::vector<std::string> shown;
  for (int l = 1; l <= 10; ++l) shown.push_back(track2.text(l));
  EXPECT_EQ(shown, (std::vector<std::string>{"100", "89", "78", "67", "56", "44", "33", "22", "11", "0"}));
}

// The cell holds the answer's number in its shortest decimal form, never in
// exponent form; the lane holds it rounded.
TEST_F(EffectSettings, StartValuesShowInTheirShortestDecimalForm) {
  struct Case {
    const char* answer;
    const char* shown;
    int stored;
  };
  for (const Case& c : {Case{"10", "10", 10}, Case{"20", "20", 20}, Case{"120", "120", 120},
                        Case{"100", "100", 100}, Case{"100.5", "100.5", 100}, Case{"1e1", "10", 10},
                        Case{"012.50", "12.5", 12}, Case{"&h7F", "127", 127}, Case{" 64 dB", "64", 64},
                        Case{"2.25", "2.25", 2}, Case{"126.75", "126.75", 127}}) {
    f.ui.answerInput(c.answer);
    fxGrid().userClick(song::kPan, startCol(2));
    EXPECT_EQ(fxGrid().text(song::kPan, startCol(2)), c.shown) << c.answer;
    EXPECT_EQ(lane(2, song::kPan, 1), c.stored) << c.answer;
  }
  EXPECT_TRUE(f.ui.messages().empty());
}

TEST(ShortestDecimal, EveryWholeStartValueIsWrittenPlain) {
  const char* tens[] = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(effects::shortestDecimal(10.0 * (i + 1)), tens[i]);
  EXPECT_EQ(effects::shortestDecimal(1), "1");
  EXPECT_EQ(effects::shortestDecimal(127), "127");
  EXPECT_EQ(effects::shortestDecimal(1.5), "1.5");
  EXPECT_EQ(effects::shortestDecimal(0.1), "0.1");
  EXPECT_EQ(effects::shortestDecimal(64.000001), "64.000001");
}

TEST_F(EffectSettings, StartValuesOutsideOneTo127AreRefusedBeforeRounding) {
  for (const char* answer : {"0.5", "127.5", "0", "abc", "200"}) {
    f.ui.clearMessages();
    f.ui.answerInput(answer);
    fxGrid().userClick(song::kPan, startCol(2));
    EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"you must enter a value between 1 and 127"})
        << answer;
    EXPECT_EQ(fxGrid().text(song::kPan, startCol(2)), "64") << answer;
    EXPECT_EQ(lane(2, song::kPan, 1), 64) << answer;
  }
  f.ui.clearMessages();
  f.ui.answerInput("1.5");
  fxGrid().userClick(song::kPan, startCol(2));
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_EQ(lane(2, song::kPan, 1), 2);
  // Cancel (an empty answer) changes nothing.
  fxGrid().userClick(song::kPan, startCol(2));
  EXPECT_EQ(fxGrid().text(song::kPan, startCol(2)), "1.5");
}

TEST_F(EffectSettings, ShowMovesTheMarkAndFillsTheEffectColumn) {
  f.song().model.setLaneValue(2, song::kPan, 7, 11);
  fxGrid().userClick(song::kPan, showCol(2));
  EXPECT_EQ(f.song().track[2].shownLane, song::kPan);
  EXPECT_EQ(track2.text(7), "11");
  fxGrid().userClick(song::kVolume, showCol(2));
  EXPECT_EQ(fxGrid().text(song::kPan, showCol(2)), "no");
  EXPECT_EQ(fxGrid().text(song::kVolume, showCol(2)), "yes");
  EXPECT_EQ(track2.text(7), "127");
  // The Instrument row cannot be shown.
  fxGrid().userClick(song::kInstrument, showCol(2));
  EXPECT_EQ(f.song().track[2].shownLane, song::kVolume);
}

TEST_F(EffectSettings, WhilePlayingOnlyActiveReacts) {
  f.main().playButton.userPress();
  ASSERT_TRUE(f.tracker->player().playing());
  f.ui.answerInput("5");
  fxGrid().userClick(song::kPan, startCol(2));
  fxGrid().userClick(song::kPan, showCol(2));
  EXPECT_TRUE(f.ui.inputs().empty());
  EXPECT_EQ(f.song().track[2].shownLane, song::kVolume);
  fxGrid().userClick(song::kPan, activeCol(2));
  EXPECT_TRUE(f.song().track[2].active[song::kPan]);
}

}  // namespace
}  // namespace qz::test
