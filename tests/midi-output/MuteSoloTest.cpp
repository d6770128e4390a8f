// Mute and solo: which tracks play, the notes of a track muted while it
// sounds, the header's look and its pop-up menu, and what mute and solo
// leave alone (the keyboard on the current track, the song file).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PlaybackFixture.h"
#include "toolkit/Keys.h"

namespace qz::test {
namespace {

// The drum track (channel 9) and two instrument tracks (channels 0 and 1),
// each with a note on line 1 and its Volume lane active.
class MuteSolo : public Playback {
 protected:
  void SetUp() override {
    Playback::SetUp();
    f.choose("add instrument track");
    f.choose("add instrument track");
    f.grid().setCursor(1, 1);
    for (int t = 1; t <= 3; ++t) {
      note(t, 1, 1, 0x3C, 0x50);
      activate(t, song::kVolume);
    }
    f.midi->clearRecords();
  }
  // The tracks whose channel carried anything.
  std::set<int> tracksHeard() const {
    std::set<int> heard;
    for (std::uint32_t m : f.midi->shortMessages()) {
      const int channel = static_cast<int>(m & 0x0F);
      heard.insert(channel == 9 ? 1 : channel + 2);
    }
    return heard;
  }
  // A right click on a track's title, then an entry of the pop-up menu.
  void fromHeaderMenu(int track, const std::string& entry) {
    toolkit::Grid& header = f.main().song.channels;
    toolkit::Rect title;
    ASSERT_TRUE(header.cellRect(0, track, title));
    header.userMouseUp(toolkit::Grid::kRightButton, title.x + 5, title.y + 5);
    toolkit::MenuItem& menu = f.tracker->trackSwitchCommands().headerMenu;
    ASSERT_FALSE(f.ui.popups().empty());
    EXPECT_EQ(f.ui.popups().back(), &menu);
    ASSERT_TRUE(menu.find(entry)->userChoose());
  }
  const editor::TrackSwitches& switches() { return f.song().trackSwitches(); }
};

TEST_F(MuteSolo, OnlyTracksThatAreNotMutedPlayAndWhileAnyIsSoloedOnlyTheSoloed) {
  struct Case {
    std::set<int> muted, soloed, heard;
  } cases[] = {
      {{}, {}, {1, 2, 3}},  {{2}, {}, {1, 3}}, {{1, 2, 3}, {}, {}}, {{}, {2}, {2}},
      {{}, {1, 3}, {1, 3}}, {{2}, {2}, {}},    {{1}, {1, 2}, {2}},
  };
  for (const Case& c : cases) {
    for (int t = 1; t <= 3; ++t) {
      f.song().setMuted(t, c.muted.count(t) > 0);
      f.song().setSoloed(t, c.soloed.count(t) > 0);
    }
    f.grid().setCursor(1, 1);
    f.midi->clearRecords();
    f.main().playButton.userPress();
    runUntil(f.midi->now() + 125);
    EXPECT_EQ(tracksHeard(), c.heard) << "muted " << c.muted.size() << ", soloed " << c.soloed.size();
    f.main().playButton.userPress();
  }
}

TEST_F(MuteSolo, AMutedTracksSoundingNoteIsReleasedAtOnce) {
  f.main().playButton.userPress();
  runUntil(kStart + 130);
  f.midi->clearRecords();
  f.grid().userClick(2, 10);  // a cell of track 2
  EXPECT_TRUE(f.choose("Mute track"));
  EXPECT_TRUE(switches().muted(2));
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x3C90}));
  // Soloing track 3 silences the drum track in turn.
  f.midi->clearRecords();
  fromHeaderMenu(3, "Solo track");
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x3C99}));
  f.midi->clearRecords();
  runUntil(kStart + 250);
  EXPECT_EQ(tracksHeard(), (std::set<int>{3})) << "track 3's Volume on line 2";
  // The stop has only track 3's note left to release.
  f.midi->clearRecords();
  f.main().playButton.userPress();
  EXPECT_EQ(f.midi->shortMessages().size(), 15u * 11u + 1u);
}

TEST_F(MuteSolo, TheHeaderGreysAMutedTitleAndMarksASoloedOne) {
  toolkit::Grid& header = f.main().song.channels;
  const toolkit::Color normal = header.foreColor(0, 2);
  fromHeaderMenu(2, "Mute track");
  EXPECT_NE(header.foreColor(0, 2), normal);
  EXPECT_EQ(header.foreColor(0, 3), normal);
  fromHeaderMenu(3, "Solo track");
  EXPECT_EQ(header.text(0, 3), "INTRUMENT TRACK  3  (solo)");
  EXPECT_EQ(header.text(0, 2), "INTRUMENT TRACK  2");
  // The menu ticks what is switched on for the track it opens on.
  toolkit::MenuItem& menu = f.tracker->trackSwitchCommands().headerMenu;
  header.userMouseUp(toolkit::Grid::kRightButton, 1, 1);  // on the corner: no menu, no track
  fromHeaderMenu(2, "Mute track");                        // and off again
  EXPECT_FALSE(switches().muted(2));
  EXPECT_EQ(header.foreColor(0, 2), normal);
  header.userMouseUp(toolkit::Grid::kRightButton, 0, 0);
  toolkit::Rect title;
  ASSERT_TRUE(header.cellRect(0, 3, title));
  header.userMouseUp(toolkit::Grid::kRightButton, title.x + 5, title.y + 5);
  EXPECT_FALSE(menu.find("Mute track")->checked());
  EXPECT_TRUE(menu.find("Solo track")->checked());
}

TEST_F(MuteSolo, TheKeyboardStillSoundsAndRecordsOnAMutedCurrentTrack) {
  f.grid().userClick(5, 10);
  EXPECT_TRUE(f.choose("Mute track"));
  f.main().recordButton.userPress();  // step recording
  f.midi->clearRecords();
  ASSERT_TRUE(f.midi->injectFromThread(0, 0x704090));
  f.ui.pump();
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x4000E0, 0x704090}));
  EXPECT_FALSE(f.song().notes.get(2, 1, 5).isEmpty());
}

TEST_F(MuteSolo, TheSwitchesAreNotTheSongsADeletedOrReplacedTrackLosesThem) {
  f.song().clearModified();
  fromHeaderMenu(3, "Mute track");
  fromHeaderMenu(2, "Solo track");
  EXPECT_FALSE(f.song().modified()) << "nothing to save";
  EXPECT_TRUE(f.choose("del last track"));
  EXPECT_FALSE(switches().muted(3));
  f.choose("add instrument track");
  EXPECT_FALSE(switches().muted(3)) << "a new track starts unswitched";
  EXPECT_TRUE(switches().soloed(2));
  f.ui.answerMessages({toolkit::MsgResult::No});  // the unsaved song is dropped
  EXPECT_TRUE(f.choose("New"));
  EXPECT_FALSE(switches().soloed(2));
}

// A track that goes while it sounds, deleted or taken back by an undo,
// sends its note-offs at once: nothing is left sounding until the stop.
TEST_F(MuteSolo, ATrackThatGoesWhileItsNoteSoundsIsReleasedAtOnce) {
  f.song().closeStep("set-up");
  f.main().playButton.userPress();
  runUntil(kStart + 130);
  f.midi->clearRecords();
  ASSERT_TRUE(f.choose("del last track"));
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x3C91}));
  f.main().playButton.userPress();  // stop
  ASSERT_TRUE(f.choose("Undo delete track"));
  ASSERT_EQ(f.song().trackCount(), 3);

  f.grid().setCursor(1, 1);
  f.main().playButton.userPress();
  runUntil(f.midi->now() + 130);
  // Undo steps back through the set-up until the track's creation goes.
  std::vector<std::uint32_t> whenItWent;
  while (f.song().trackCount() == 3) {
    f.midi->clearRecords();
    ASSERT_TRUE(f.main().form.userShortcut(toolkit::key::Back, false, true));
    whenItWent = f.midi->shortMessages();
  }
  EXPECT_TRUE(playing());
  // First the note-off; then the synthesizer hears the remaining tracks'
  // sounds again, as after any undo that takes a track away.
  ASSERT_FALSE(whenItWent.empty());
  EXPECT_EQ(whenItWent.front(), 0x3C91u);
  EXPECT_EQ(std::count(whenItWent.begin(), whenItWent.end(), 0x3C91u), 1);
}

}  // namespace
}  // namespace qz::test
