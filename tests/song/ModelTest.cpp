// The song model on its own: notes written through it reach every listener
// with what changed, and a listener removed while the others are told is no
// longer told.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "song/Model.h"

namespace qz::song {
namespace {

struct Recorder : SongListener {
  void songChanged(const SongChange& change) override {
    changes.push_back(change);
    if (onChange) onChange();
  }
  std::vector<SongChange> changes;
  std::function<void()> onChange;
};

SongModel modelOfLines(int lines) {
  SongModel song;
  song.setTrackCount(2);
  song.notes.resizeLines(lines);
  song.lanes.resizeLines(lines);
  return song;
}

TEST(SongModel, ANoteWrittenTellsEveryListenerWhereAndWidensTheTrack) {
  SongModel song = modelOfLines(16);
  Recorder first, second;
  song.addListener(first);
  song.addListener(second);
  song.addListener(first);  // once is enough

  song.setNote(2, 5, 9, NoteEntry::note(0x91, 60, 100));

  EXPECT_EQ(song.notes.get(2, 5, 9).noteNumber(), 60);
  EXPECT_EQ(song.trackRecord(2).noteColumns, 5);
  for (const Recorder* r : {&first, &second}) {
    ASSERT_EQ(r->changes.size(), 1U);
    const SongChange& c = r->changes[0];
    EXPECT_EQ(c.what, SongChange::What::Note);
    EXPECT_EQ(c.track, 2);
    EXPECT_EQ(c.column, 5);
    EXPECT_EQ(c.firstLine, 9);
    EXPECT_EQ(c.lastLine, 9);
  }
}

TEST(SongModel, AStopOrAClearedCellLeavesTheUsedColumnsAlone) {
  SongModel song = modelOfLines(16);
  song.setNote(1, 3, 1, NoteEntry::stop());
  song.setNote(1, 4, 1, NoteEntry());
  EXPECT_EQ(song.trackRecord(1).noteColumns, 0);
  EXPECT_TRUE(song.notes.get(1, 3, 1).isStop());
}

TEST(SongModel, AListenerRemovedWhileOthersAreToldIsNotToldAnyMore) {
  SongModel song = modelOfLines(4);
  Recorder first, second;
  first.onChange = [&] { song.removeListener(second); };
  song.addListener(first);
  song.addListener(second);

  song.setNote(1, 1, 1, NoteEntry::stop());
  song.setNote(1, 1, 2, NoteEntry::stop());

  EXPECT_EQ(first.changes.size(), 2U);
  EXPECT_TRUE(second.changes.empty());
}

}  // namespace
}  // namespace qz::song
