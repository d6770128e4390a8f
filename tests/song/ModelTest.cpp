// The song model on its own: notes written through it reach every listener
// with what changed, and a listener removed while the others are told is no
// longer told.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "song/Model.h"

namespace qz::song {
namespace {

// Keeps a copy of each change in the order of arrival, then runs onChange, which lets a test act
// on the model in the middle of a notification.
struct Recorder : SongListener {
  void songChanged(const SongChange& change) override {
    changes.push_back(change);
    // Calling an empty std::function throws, and most tests leave it unset.
    if (onChange) onChange();
  }
  std::vector<SongChange> changes;
  std::function<void()> onChange;
};

SongModel modelOfLines(int lines) {
  SongModel song;
  song.setTrackCount(2);
  song.resizeStores(lines);
  return song;
}

TEST(SongModel, ANoteWrittenTellsEveryListenerWhereAndWidensTheTrack) {
  SongModel song = modelOfLines(16);
  Recorder first, second;
  song.addListener(first);
  song.addListener(second);
  song.addListener(first);  // once is enough

  song.setNote(2, 5, 9, NoteEntry::note(0x91, 60, 100));

  EXPECT_EQ(song.notes().get(2, 5, 9).noteNumber(), 60);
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
  EXPECT_TRUE(song.notes().get(1, 3, 1).isStop());
}

TEST(SongModel, AListenerRemovedWhileOthersAreToldIsNotToldAnyMore) {
  SongModel song = modelOfLines(4);
  Recorder first, second;
  // Runs inside the notification, before second's turn, as first was added first. The model must
  // therefore cope with its listener list changing while it goes through it. The second note
  // repeats the removal when second is already gone, which must do no harm.
  first.onChange = [&] { song.removeListener(second); };
  song.addListener(first);
  song.addListener(second);

  song.setNote(1, 1, 1, NoteEntry::stop());
  song.setNote(1, 1, 2, NoteEntry::stop());

  EXPECT_EQ(first.changes.size(), 2U);
  // Not even the change during which it was removed reaches second.
  EXPECT_TRUE(second.changes.empty());
}

TEST(SongModel, EverySettingTellsWhichOneChanged) {
  using Setting = SongChange::Setting;
  // The name is for failure messages, the function makes exactly one change, and the last field is
  // what the listener must be told.
  struct Case {
    const char* what;
    std::function<void(SongModel&)> change;
    Setting setting;
  };
  const Case cases[] = {
      {"tempo", [](SongModel& s) { s.setTempo("90"); }, Setting::Tempo},
      {"lines per beat", [](SongModel& s) { s.setLinesPerBeat("3"); }, Setting::LinesPerBeat},
      {"length as typed", [](SongModel& s) { s.setLengthText("100"); }, Setting::LengthText},
      {"record step", [](SongModel& s) { s.setRecordStep("2"); }, Setting::RecordStep},
      {"bookmark added",
       [](SongModel& s) {
         s.addBookmark({"verse", 17});
       },
       Setting::Bookmarks},
      {"reverb type", [](SongModel& s) { s.setXgType(XgEffectSlot::Reverb, 3); }, Setting::ReverbType},
      {"chorus type", [](SongModel& s) { s.setXgType(XgEffectSlot::Chorus, 4); }, Setting::ChorusType},
      {"variation type", [](SongModel& s) { s.setXgType(XgEffectSlot::Variation, 5); },
       Setting::VariationType},
  };
  for (const Case& c : cases) {
    // A new model and listener for each row, so that the expected count is always 1.
    SongModel song = modelOfLines(16);
    Recorder listener;
    song.addListener(listener);
    c.change(song);
    ASSERT_EQ(listener.changes.size(), 1U) << c.what;
    EXPECT_EQ(listener.changes[0].what, SongChange::What::Setting) << c.what;
    EXPECT_EQ(listener.changes[0].setting, c.setting) << c.what;
  }
}

TEST(SongModel, BookmarksKeepTheirOrderAndARemovalOutsideThemChangesNothing) {
  SongModel song = modelOfLines(16);
  song.addBookmark({"intro", 1});
  song.addBookmark({"verse", 9});
  song.addBookmark({"end", 16});
  Recorder listener;
  song.addListener(listener);
  // Indexes count from 0, so this takes out "verse" and leaves two bookmarks. Index 2 in the next
  // call is then past the end and must neither remove nor report anything.
  song.removeBookmark(1);
  song.removeBookmark(2);
  ASSERT_EQ(song.bookmarks().size(), 2U);
  EXPECT_EQ(song.bookmarks()[0].name, "intro");
  EXPECT_EQ(song.bookmarks()[1].name, "end");
  // The listener came after the three additions, so the one change is the first removal.
  EXPECT_EQ(listener.changes.size(), 1U);
}

// The file must hold a length it can be opened with: one half typed that
// the length box would refuse is saved as the length in force.
TEST(SongModel, ALengthOutOfBoundsStandsAsTheLengthInForce) {
  // Both bounds, 2 and 10000, are accepted. One step beyond either, an empty text and a text
  // without a number all give 16, the number of lines the model was made with.
  const std::pair<const char*, const char*> cases[] = {
      {"100", "100"}, {"2", "2"}, {"10000", "10000"}, {"1", "16"}, {"10001", "16"}, {"", "16"}, {"abc", "16"},
  };
  for (const auto& [typed, saved] : cases) {
    SongModel song = modelOfLines(16);
    song.setLengthText(typed);
    EXPECT_EQ(song.lengthTextInForce(), saved) << typed;
  }
}

TEST(SongModel, ReplaceWithTakesTheOtherSongAndTellsOnceKeepingTheListeners) {
  SongModel song = modelOfLines(16);
  Recorder listener;
  song.addListener(listener);
  SongModel other = modelOfLines(300);
  other.setTrackCount(3);
  other.trackRecord(3).channel = 5;
  other.setNote(3, 2, 300, NoteEntry::note(0x95, 64, 90));
  other.setLaneValue(3, kPan, 299, 17);
  other.setTempo("90");
  other.setLinesPerBeat("3");
  other.setLengthText("300");
  other.setRecordStep("2");
  other.addBookmark({"chorus", 129});
  other.setXgType(XgEffectSlot::Variation, 16);
  Recorder otherListener;
  other.addListener(otherListener);
  otherListener.changes.clear();

  song.replaceWith(std::move(other));

  ASSERT_EQ(listener.changes.size(), 1U);
  EXPECT_EQ(listener.changes[0].what, SongChange::What::Replaced);
  EXPECT_TRUE(otherListener.changes.empty());
  EXPECT_EQ(song.trackCount(), 3);
  EXPECT_EQ(song.length(), 300);
  EXPECT_EQ(song.lanes().lines(), 300);
  EXPECT_EQ(song.trackRecord(3).channel, 5);
  EXPECT_EQ(song.notes().get(3, 2, 300).noteNumber(), 64);
  EXPECT_EQ(song.lanes().value(3, kPan, 299), 17);
  EXPECT_EQ(song.tempoText(), "90");
  EXPECT_EQ(song.linesPerBeatText(), "3");
  EXPECT_EQ(song.lengthText(), "300");
  EXPECT_EQ(song.recordStepText(), "2");
  ASSERT_EQ(song.bookmarks().size(), 1U);
  EXPECT_EQ(song.bookmarks()[0].line, 129);
  EXPECT_EQ(song.xgType(XgEffectSlot::Variation), 16);

  // The listeners stay with the song, not with the model it came from.
  song.setTempo("100");
  EXPECT_EQ(listener.changes.size(), 2U);
  EXPECT_TRUE(otherListener.changes.empty());
}

TEST(SongModel, AModelMadeByMovingTakesTheSongButNotTheListeners) {
  SongModel song = modelOfLines(16);
  Recorder listener;
  song.addListener(listener);
  song.setTempo("90");

  SongModel moved(std::move(song));
  moved.setTempo("100");

  EXPECT_EQ(moved.length(), 16);
  EXPECT_EQ(moved.tempoText(), "100");
  // The one change is the tempo set before the move; "100" was set on the new model, which has no
  // listeners.
  EXPECT_EQ(listener.changes.size(), 1U);
}

// A new track takes the lowest channel no track uses, never the drums':
// in a song made here that is the track's number less two, and a song
// imported with the file's channels keeps each track's sound to itself.
TEST(SongModel, ANewTrackTakesTheLowestChannelNoTrackUses) {
  struct Case {
    const char* what;
    std::vector<int> channels;  // of the instrument tracks before the new one
    int expected;
  } cases[] = {
      {"a new song", {}, 0},
      {"a song made here", {0, 1, 2}, 3},
      {"imported on channels 2 and 3", {1, 2}, 0},
      {"imported with a gap", {0, 2}, 1},
      {"a full song's last track", {0, 1, 2, 3, 4, 5, 6, 8}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongModel song;
    song.resizeStores(kShortestLength);
    song.addTrack(TrackKind::Drum);
    for (int channel : c.channels) {
      song.addTrack(TrackKind::Instrument);
      song.trackRecord(song.trackCount()).channel = channel;
    }
    song.addTrack(TrackKind::Instrument);
    EXPECT_EQ(song.trackRecord(song.trackCount()).channel, c.expected);
  }
}

}  // namespace
}  // namespace qz::song
