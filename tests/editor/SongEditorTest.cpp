// The song being edited without any window: the cursor and selection, the
// operations on tracks and lines, undo putting the cursor back, and the
// session's switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "editor/SongEditor.h"
#include "song/NoteText.h"

namespace qz::editor {
namespace {

class Quiet : public song::Progress {
 public:
  void begin(std::string_view, int) override {}
  void advance(int) override {}
  void end() override {}
};

// A started song: the drum track and `instruments` more, 64 lines.
struct Started {
  explicit Started(int instruments = 1) {
    song.initialising = true;
    song.createTrack(song::TrackKind::Drum, progress);
    for (int i = 0; i < instruments; ++i) song.createTrack(song::TrackKind::Instrument, progress);
    song.resizeLines(64, progress);
    song.initialising = false;
    song.startNewHistory();
    song.clearModified();
  }
  Quiet progress;
  SongEditor song;
};

// Stands for the song grid: moves where it is asked within its own shape
// (one line fewer than the song, as a grid not yet grown) and reports back.
class FakeGrid : public CursorView {
 public:
  explicit FakeGrid(SongEditor& song) : song_(song) { song_.setCursorView(this); }
  ~FakeGrid() { song_.setCursorView(nullptr); }
  void showCursor(int line, int column) override {
    asked.emplace_back(line, column);
    line = std::min(line, song_.length() - 1);
    song_.cursorShown(line, column, line, column);
  }
  std::vector<std::pair<int, int>> asked;

 private:
  SongEditor& song_;
};

class SwitchesHeard : public EditorListener {
 public:
  void switchesChanged() override { ++count; }
  int count = 0;
};

TEST(SongEditor, TheCursorKeepsToTheSongsCellsAndAMoveCollapsesTheSelection) {
  Started s;
  SongEditor& song = s.song;
  song.setCursor(500, 500);
  EXPECT_EQ(song.cursorLine(), 64);
  EXPECT_EQ(song.cursorColumn(), effectColumnOf(2));
  song.cursorShown(10, 3, 20, 5);  // the user dragged a selection
  ASSERT_TRUE(song.selectedLines());
  EXPECT_EQ(song.selectedLines()->first, 10);
  EXPECT_EQ(song.selectedLines()->last, 20);
  song.setCursorLine(12);
  EXPECT_FALSE(song.selects());
  EXPECT_FALSE(song.selectedLines());
  EXPECT_EQ(song.selectionLine(), 12);
  EXPECT_EQ(song.selectionColumn(), 3);
}

TEST(SongEditor, AShownCursorIsWhereTheViewPutIt) {
  Started s;
  FakeGrid grid(s.song);
  s.song.setCursor(64, 4);
  ASSERT_EQ(grid.asked.size(), 1u);
  EXPECT_EQ(grid.asked[0], std::make_pair(64, 4));
  EXPECT_EQ(s.song.cursorLine(), 63);
}

TEST(SongEditor, UndoPutsTheCursorOnTheStepsCellUnlessItMustStay) {
  Started s(2);
  SongEditor& song = s.song;
  song.writeNote(3, 4, 30, song::NoteEntry::note(0x92, 60, 100));
  song.closeStep("note");
  EXPECT_TRUE(song.modified());
  song.setCursor(1, 1);
  song.followCursorTrack();

  ASSERT_TRUE(song.undo(SongEditor::CursorAfterStep::Stays));
  EXPECT_EQ(song.cursorLine(), 1);
  EXPECT_FALSE(song.modified());

  ASSERT_TRUE(song.redo());
  EXPECT_EQ(song.cursorLine(), 30);
  EXPECT_EQ(song.cursorColumn(), firstColumnOf(3) + 3);
  EXPECT_EQ(song.currentTrack(), 3);
  EXPECT_EQ(song.currentColumn(), 4);
  EXPECT_EQ(song.noteUnderCursor().name, std::string(song::noteName(60)));
  EXPECT_FALSE(song.redo());
}

TEST(SongEditor, TracksComeAndGoWithTheirSwitches) {
  Started s(2);
  SongEditor& song = s.song;
  SwitchesHeard heard;
  song.addListener(heard);
  song.setSoloed(3, true);
  song.setMuted(2, true);
  EXPECT_EQ(heard.count, 2);
  EXPECT_FALSE(song.trackSwitches().sounds(1));
  EXPECT_TRUE(song.trackSwitches().sounds(3));

  song.setCursor(5, effectColumnOf(3));
  ASSERT_TRUE(song.deleteLastTrack());
  EXPECT_EQ(song.trackCount(), 2);
  EXPECT_EQ(song.cursorColumn(), 1);
  EXPECT_EQ(heard.count, 3);
  // The soloed track went: nothing is soloed, the muted one stays muted.
  EXPECT_TRUE(song.trackSwitches().sounds(1));
  EXPECT_FALSE(song.trackSwitches().sounds(2));

  song.createTrack(song::TrackKind::Instrument, s.progress);
  EXPECT_FALSE(song.trackSwitches().soloed(3));
  EXPECT_EQ(song.cursorColumn(), effectColumnOf(3));

  ASSERT_TRUE(song.deleteLastTrack());
  ASSERT_TRUE(song.deleteLastTrack());
  EXPECT_FALSE(song.deleteLastTrack());  // the drum track stays
  EXPECT_EQ(song.trackCount(), 1);
  song.removeListener(heard);
}

TEST(SongEditor, NewLinesStartAfterTheOldEndExceptWhileOpening) {
  Started s;
  SongEditor& song = s.song;
  song.resizeLines(100, s.progress);
  EXPECT_EQ(song.length(), 100);
  EXPECT_EQ(song.firstNewLine(), 65);
  {
    OpeningScope opening(song);
    EXPECT_TRUE(song.opening());
    song.resizeLines(120, s.progress);
  }
  song.closeStep("open");
  EXPECT_FALSE(song.opening());
  EXPECT_EQ(song.firstNewLine(), 2);
  // A length change is one step with what the command did beside it.
  {
    StepScope step(song, "length");
    song.resizeLines(32, s.progress);
    song.writeStop(2, 1, 32);
  }
  ASSERT_TRUE(song.undo());
  EXPECT_EQ(song.length(), 120);
  EXPECT_TRUE(song.notes.get(2, 1, 32).isEmpty());
}

}  // namespace
}  // namespace qz::editor
