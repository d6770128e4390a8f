// The history on the song model alone: its bounds in steps and in memory,
// what a step costs, and the lines and tracks that come and go with a step.
#include <gtest/gtest.h>

#include <string_view>

#include "song/History.h"
#include "song/Model.h"

namespace qz::song {
namespace {

constexpr int kLines = 64;

SongModel twoTracks() {
  SongModel song;
  song.resizeStores(kLines);
  song.addTrack(TrackKind::Drum);
  song.addTrack(TrackKind::Instrument);
  return song;
}

NoteEntry piano(int key) { return NoteEntry::note(0x90, key, 100); }

class Quiet : public Progress {
 public:
  void begin(std::string_view, int) override {}
  void advance(int) override {}
  void end() override {}
};

TEST(History, KeepsItsNewestStepsUpToTheBound) {
  SongModel song = twoTracks();
  History history(song, {3, std::size_t{1} << 20});
  for (int line = 1; line <= 5; ++line) {
    song.setNote(2, 1, line, piano(60));
    history.closeStep("note");
  }
  EXPECT_EQ(history.stepCount(), 3u);
  int undone = 0;
  while (history.undo()) ++undone;
  EXPECT_EQ(undone, 3);
  // The two oldest notes are beyond the history's reach; the rest are undone.
  EXPECT_EQ(song.notes().get(2, 1, 2), piano(60));
  EXPECT_TRUE(song.notes().get(2, 1, 3).isEmpty());
  EXPECT_FALSE(history.atSavedState()) << "the saved song went with the oldest steps";
}

TEST(History, DropsTheOldestStepsPastItsMemoryButKeepsTheNewest) {
  SongModel song = twoTracks();
  History history(song, {500, 100});
  for (int column = 1; column <= kNoteColumns; ++column) {
    for (int line = 1; line <= kLines; ++line) song.setNote(2, column, line, piano(40 + line % 40));
    history.closeStep("paste");
  }
  EXPECT_EQ(history.stepCount(), 1u);
  ASSERT_TRUE(history.undo());
  EXPECT_TRUE(song.notes().get(2, kNoteColumns, 1).isEmpty());
  EXPECT_FALSE(song.notes().get(2, kNoteColumns - 1, 1).isEmpty());
  EXPECT_FALSE(history.canUndo());
}

TEST(History, AStepCostsWhatItChangedNotACopyOfTheSong) {
  SongModel song = twoTracks();
  song.resizeStores(kMaxLength);
  History history(song);
  song.setNote(2, 1, 5000, piano(60));
  history.closeStep("note");  // also widens the track's used columns
  const std::size_t firstNote = history.bytes();
  song.setNote(2, 1, 5001, piano(60));
  history.closeStep("note");
  EXPECT_LT(history.bytes() - firstNote, 300u);
  for (int line = 1; line <= kMaxLength; ++line) song.setNote(2, 1, line, piano(61));
  song.linesChanged(2, 1, kMaxLength);
  history.closeStep("transpose");
  // Before and after of one column's 10000 cells, not the song's 11 tracks.
  EXPECT_LT(history.bytes(), 2u * 4u * kMaxLength + 4000u);
  // A key value that carries one new value to the song's end: a few runs.
  const std::size_t beforeKey = history.bytes();
  const int lastLinePan = song.lanes().value(2, kPan, kMaxLength);
  for (int line = 100; line <= kMaxLength; ++line) song.setLaneValue(2, kPan, line, 30);
  song.setLaneKey(2, kPan, 100, true);
  song.laneChanged(2, kPan, 1, kMaxLength);
  history.closeStep("effect value");
  EXPECT_LT(history.bytes() - beforeKey, 400u);
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(song.lanes().value(2, kPan, kMaxLength), lastLinePan);
  EXPECT_FALSE(song.lanes().key(2, kPan, 100));
  ASSERT_TRUE(history.redo());
  // Nothing changed: no step.
  song.linesChanged(0, 1, kMaxLength);
  history.closeStep("transpose");
  EXPECT_EQ(history.stepCount(), 4u);
}

TEST(History, LinesCutByAShorterSongComeBackWithTheUndo) {
  SongModel song = twoTracks();
  History history(song);
  song.setNote(2, 3, 60, piano(50));
  song.setLaneValue(2, kPan, 60, 10);
  song.laneChanged(2, kPan, 60, 60);
  history.closeStep("note");
  song.resizeStores(16);
  song.linesChanged(0, 16, 16);
  history.closeStep("length");
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(song.length(), kLines);
  EXPECT_EQ(song.notes().get(2, 3, 60), piano(50));
  EXPECT_EQ(song.lanes().value(2, kPan, 60), 10);
  ASSERT_TRUE(history.redo());
  EXPECT_EQ(song.length(), 16);
}

// A held value written over a stretch at once, as the import writes its
// lanes, is still recorded cell by cell: the undo gives back each old value
// and no key flag moves.
TEST(History, AStretchOfALaneFilledAtOnceComesBackCellByCell) {
  SongModel song = twoTracks();
  History history(song);
  song.setLaneCell(2, kPan, 5, 10, true);
  song.setLaneCell(2, kPan, 6, 20, false);
  song.setLaneCell(2, kPan, 7, 30, false);
  history.closeStep("values");
  {
    SongModel::LaneEdit pan = song.editLane(2, kPan);
    pan.fillValues(4, 8, 99);
  }
  history.closeStep("fill");
  for (int line = 4; line <= 8; ++line) EXPECT_EQ(song.lanes().value(2, kPan, line), 99) << line;
  EXPECT_TRUE(song.lanes().key(2, kPan, 5));
  EXPECT_FALSE(song.lanes().key(2, kPan, 4));
  ASSERT_TRUE(history.undo());
  const int before[] = {64, 10, 20, 30, 64};
  for (int line = 4; line <= 8; ++line)
    EXPECT_EQ(song.lanes().value(2, kPan, line), before[line - 4]) << line;
  EXPECT_TRUE(song.lanes().key(2, kPan, 5));
  ASSERT_TRUE(history.redo());
  EXPECT_EQ(song.lanes().value(2, kPan, 6), 99);
}

// A longer song carries each lane's last value onto its new lines; the
// undo takes the lines away and the redo carries the same values again.
TEST(History, ALongerSongCarriesTheLanesAndTheUndoTakesTheLinesBack) {
  SongModel song = twoTracks();
  History history(song);
  song.setLaneCell(2, kVolume, kLines, 90, true);
  history.closeStep("volume");
  Quiet progress;
  song.resizeLines(kLines * 2, kLines + 1, progress);
  history.closeStep("length");
  EXPECT_EQ(song.lanes().value(2, kVolume, kLines * 2), 90);
  EXPECT_FALSE(song.lanes().key(2, kVolume, kLines + 1));
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(song.length(), kLines);
  EXPECT_EQ(song.lanes().value(2, kVolume, kLines), 90);
  ASSERT_TRUE(history.redo());
  EXPECT_EQ(song.length(), kLines * 2);
  EXPECT_EQ(song.lanes().value(2, kVolume, kLines + 1), 90);
  EXPECT_EQ(song.lanes().value(2, kPan, kLines * 2), 64);
}

TEST(History, ATrackAddedOverADeletedOneGivesItsNotesBackWhenUndone) {
  SongModel song = twoTracks();
  History history(song);
  song.setNote(2, 1, 7, piano(55));
  history.closeStep("note");
  song.setTrackCount(1);
  song.tracksChanged();
  history.closeStep("delete track");
  song.addTrack(TrackKind::Instrument);  // clears track 2's notes
  song.tracksChanged();
  history.closeStep("add track");
  EXPECT_TRUE(song.notes().get(2, 1, 7).isEmpty());
  ASSERT_TRUE(history.undo());
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(song.trackCount(), 2);
  EXPECT_EQ(song.notes().get(2, 1, 7), piano(55));
}

TEST(History, AChangeOutsideAnyStepIsUndoneOnItsOwnAndAReplacedSongForgetsAll) {
  SongModel song = twoTracks();
  History history(song);
  song.setTempo("140");
  history.closeStep("tempo");
  song.setNote(2, 1, 1, piano(60));  // no step closed
  EXPECT_TRUE(history.hasPendingChanges());
  ASSERT_TRUE(history.undo());
  EXPECT_TRUE(song.notes().get(2, 1, 1).isEmpty());
  EXPECT_EQ(song.tempoText(), "140");
  EXPECT_EQ(history.undoLabel(), "tempo");

  song.replaceWith(twoTracks());
  EXPECT_FALSE(history.canUndo());
  EXPECT_FALSE(history.canRedo());
}

// A listener that changes the song while an undo tells its own notices
// (as a grid entering a half-typed value once did) is reported, and its
// change is not lost: it joins the next step rather than hiding behind the
// one applied.
TEST(History, AChangeMadeWhileAStepIsAppliedIsReportedAndKept) {
  SongModel song = twoTracks();
  History history(song);
  song.setNote(2, 1, 3, piano(60));
  history.closeStep("note");
  history.markSaved();
  song.setNote(2, 1, 4, piano(62));
  history.closeStep("note");

  struct WritesOnUndo : SongListener {
    SongModel& song;
    bool armed = true;
    explicit WritesOnUndo(SongModel& s) : song(s) {}
    void songChanged(const SongChange& change) override {
      if (!armed || change.what != SongChange::What::Lines) return;
      armed = false;
      song.setTempo("99");
      song.setNote(2, 2, 7, piano(70));
    }
  } listener(song);
  song.addListener(listener);
  ASSERT_TRUE(history.undo());
  song.removeListener(listener);

  EXPECT_EQ(history.changesDuringApply(), 2);
  EXPECT_TRUE(history.hasPendingChanges()) << "the song differs from the saved one";
  history.closeStep("late");
  ASSERT_TRUE(history.canUndo());
  EXPECT_EQ(history.undoLabel(), "late");
  ASSERT_TRUE(history.undo());
  EXPECT_TRUE(song.notes().get(2, 2, 7).isEmpty());
  EXPECT_EQ(song.tempoText(), "120");
  EXPECT_TRUE(history.atSavedState());
}

}  // namespace
}  // namespace qz::song
