// Loop playback on the virtual clock: the selected lines played over and
// over on the line grid, the notes released at each wrap, where a loop
// starts, and selection or loop changes counting from the next wrap.
#include <gtest/gtest.h>

#include "PlaybackFixture.h"
#include "toolkit/Keys.h"

namespace qz::test {
namespace {

class LoopPlayback : public Playback {
 protected:
  // Dragged with the mouse from `from` to `to` in note column 1 of the drum
  // track, as a user selects.
  void select(int from, int to) {
    f.grid().userMouseDown(from, 1);
    f.grid().userDragTo(to, 1);
    f.grid().userMouseUp(toolkit::Grid::kLeftButton, 0, 0);
  }
  void checkLoop() { f.main().settings.loopSelection.userClick(); }
  void setVolume(int line, int value) { f.song().model.setLaneValue(1, song::kVolume, line, value); }
  std::vector<std::uint32_t> lineTimes() const {
    std::vector<std::uint32_t> times;
    for (const Timed& t : shortsSince())
      if (times.empty() || times.back() != t.time) times.push_back(t.time);
    return times;
  }
};

TEST_F(LoopPlayback, FourSelectedLinesThreeTimesReleasingTheNotesAtEachWrap) {
  note(1, 1, 3, 0x24, 0x4F);  // still sounding at the wrap
  note(1, 2, 4, 0x26, 0x40);  // still sounding at the wrap
  note(1, 1, 5, 0x28, 0x50);  // ends the first note
  activate(1, song::kVolume);
  for (int line = 3; line <= 6; ++line) setVolume(line, 0x10 * (line - 2));
  select(3, 6);
  checkLoop();
  f.main().playButton.userPress();
  runUntil(kStart + 1500);

  std::vector<Timed> expected;
  for (std::uint32_t pass = 0; pass < 3; ++pass) {
    const std::uint32_t t = 500 * pass;
    // The wrap: what still sounds is released before the first line.
    if (pass > 0) expected.insert(expected.end(), {{t + 125, 0x2899}, {t + 125, 0x2699}});
    expected.insert(expected.end(), {{t + 125, 0x1007B9},
                                     {t + 125, 0x4F2499},
                                     {t + 250, 0x2007B9},
                                     {t + 250, 0x402699},
                                     {t + 375, 0x3007B9},
                                     {t + 375, 0x2499},
                                     {t + 375, 0x502899},
                                     {t + 500, 0x4007B9}});
  }
  EXPECT_EQ(shortsSince(), expected);
  EXPECT_TRUE(playing());
  // The selection stays in view, unchanged.
  EXPECT_EQ(f.grid().row(), 3);
  EXPECT_EQ(f.grid().rowSel(), 6);
}

TEST_F(LoopPlayback, TheWrapKeepsToTheLineGridEvenAfterALatePass) {
  activate(1, song::kPan);
  select(3, 4);
  checkLoop();
  f.main().playButton.userPress();
  runUntil(kStart + 250);
  f.midi->advance(300);  // held up across the wrap
  f.ui.pump();
  runUntil(kStart + 1000);
  EXPECT_EQ(lineTimes(), (std::vector<std::uint32_t>{125, 250, 550, 625, 750, 875, 1000}));
  std::size_t linesAt550 = 0;
  for (const Timed& t : shortsSince())
    if (t.time == 550) ++linesAt550;
  EXPECT_EQ(linesAt550, 2u) << "the lines due at 375 and 500 are caught up together";
}

TEST_F(LoopPlayback, WithoutASelectionTheWholeSongLoops) {
  const int last = f.song().length();
  note(1, 1, last, 0x24, 0x60);
  note(1, 2, 1, 0x26, 0x60);
  f.grid().setCursor(last - 1, 1);
  checkLoop();
  f.main().playButton.userPress();
  runUntil(kStart + 375);
  // No stop sequence at the end: the last line's note sounds for its whole
  // line and is released just before line 1.
  std::vector<Timed> expected = {{250, 0x602499}, {375, 0x2499}, {375, 0x602699}};
  EXPECT_EQ(shortsSince(), expected);
  EXPECT_TRUE(playing());
  EXPECT_EQ(f.grid().row(), 2) << "the cursor follows the line played";
}

TEST_F(LoopPlayback, StartsAtTheSelectionsFirstLineOrAtTheCursorInsideIt) {
  struct Case {
    int anchor, corner;  // the cursor stays on the line the drag began
    bool fromBeginning;
    std::vector<int> linesPlayed;
  } cases[] = {
      {6, 3, false, {6, 3, 4}},  // the cursor is inside the selection
      {6, 3, true, {3, 4, 5}},
      {3, 6, false, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    f.grid().setCursor(1, 1);
    for (int line = 1; line <= 8; ++line) note(1, 1, line, 0x20 + line, 0x40);
    select(c.anchor, c.corner);
    if (!f.main().settings.loopSelection.checked()) checkLoop();
    f.main().settings.playFromBeginning.setChecked(c.fromBeginning);
    f.midi->clearRecords();
    f.main().playButton.userPress();
    runUntil(f.midi->now() + 375);
    std::vector<int> played;
    for (std::uint32_t m : f.midi->shortMessages())
      if ((m & 0xFF0000) == 0x400000) played.push_back(static_cast<int>((m >> 8) & 0xFF) - 0x20);
    EXPECT_EQ(played, c.linesPlayed) << c.anchor << "-" << c.corner << " from beginning " << c.fromBeginning;
    f.main().playButton.userPress();
  }
}

TEST_F(LoopPlayback, ANewSelectionCountsFromTheNextWrap) {
  activate(1, song::kVolume);
  for (int line = 1; line <= 12; ++line) setVolume(line, line);
  select(3, 4);
  checkLoop();
  f.main().playButton.userPress();
  runUntil(kStart + 125);
  select(10, 12);  // during line 4's period: the pass ends with line 4
  runUntil(kStart + 750);
  std::vector<int> lines;
  for (const Timed& t : shortsSince()) lines.push_back(static_cast<int>(t.message >> 16));
  EXPECT_EQ(lines, (std::vector<int>{3, 4, 10, 11, 12, 10}));
}

TEST_F(LoopPlayback, UncheckedDuringPlaybackTheSongGoesOnAfterThePassage) {
  activate(1, song::kVolume);
  for (int line = 1; line <= 8; ++line) setVolume(line, line);
  select(3, 4);
  checkLoop();
  f.main().playButton.userPress();
  runUntil(kStart + 375);                      // lines 3, 4, then 3 again
  f.main().menus.loopSelection->userChoose();  // the Edit menu's entry
  EXPECT_FALSE(f.main().settings.loopSelection.checked());
  runUntil(kStart + 750);
  std::vector<int> lines;
  for (const Timed& t : shortsSince()) lines.push_back(static_cast<int>(t.message >> 16));
  EXPECT_EQ(lines, (std::vector<int>{3, 4, 3, 4, 5, 6}));
  EXPECT_EQ(f.grid().row(), 7) << "without a loop the cursor follows again";
}

TEST_F(LoopPlayback, TheCheckBoxAndTheEditMenuEntryAreOneSwitch) {
  toolkit::MenuItem& entry = *f.main().menus.loopSelection;
  EXPECT_FALSE(entry.checked());
  checkLoop();
  EXPECT_TRUE(entry.checked());
  EXPECT_TRUE(f.choose("Loop selection"));
  EXPECT_FALSE(f.main().settings.loopSelection.checked());
  EXPECT_FALSE(entry.checked());
}

// An undo moves the cursor to the step it takes back; while a selection
// loops that would end the loop the user set, so the cursor stays.
TEST_F(LoopPlayback, AnUndoWhileASelectionLoopsKeepsTheLoop) {
  activate(1, song::kVolume);
  for (int line = 1; line <= 8; ++line) setVolume(line, line);
  f.song().closeStep("volumes");
  f.song().writeStop(1, 2, 20);
  f.song().closeStep("stop");
  select(3, 6);
  checkLoop();
  f.main().playButton.userPress();
  runUntil(kStart + 300);
  ASSERT_TRUE(f.main().form.userShortcut(toolkit::key::Back, false, true));
  EXPECT_TRUE(f.song().notes.get(1, 2, 20).isEmpty()) << "the stop was taken back";
  runUntil(kStart + 1500);
  std::vector<int> lines;
  for (const Timed& t : shortsSince()) {
    if ((t.message & 0xFFFF) == 0x07B9) lines.push_back(static_cast<int>(t.message >> 16));
  }
  EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 3, 4, 5, 6, 3, 4, 5, 6}));
  EXPECT_EQ(f.grid().row(), 3);
  EXPECT_EQ(f.grid().rowSel(), 6);
}

}  // namespace
}  // namespace qz::test
