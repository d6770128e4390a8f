// The song grid, the effect settings grid and the track header strip as the
// tracker builds them: at start-up, when tracks are added and deleted.
#include <gtest/gtest.h>

#include "TrackerFixture.h"

namespace qz::test {
namespace {

using views::effectColumnOf;
using views::firstColumnOf;

TEST(Song, StartsWithTheDrumTrackAnd64NumberedLines) {
  TrackerFixture f;
  f.start();
  toolkit::Grid& g = f.grid();
  ASSERT_EQ(g.rows(), 65);
  EXPECT_EQ(g.cols(), 10);
  EXPECT_EQ(f.main().song.effects.cols(), 4);
  EXPECT_EQ(f.main().song.channels.cols(), 2);
  EXPECT_EQ(g.text(0, 0), "Note");
  EXPECT_EQ(g.text(1, 0), "0");
  EXPECT_EQ(g.text(17, 0), "10");
  EXPECT_EQ(g.text(64, 0), "3F");
  EXPECT_EQ(g.text(0, 1), "# 1");
  EXPECT_EQ(g.text(0, 8), "# 8");
  EXPECT_EQ(g.text(0, 9), "Effect");
  EXPECT_EQ(g.colWidth(1), 400);
  EXPECT_EQ(g.colWidth(9), 600);

  EXPECT_EQ(f.main().song.channels.text(0, 0), "Track");
  EXPECT_EQ(f.main().song.channels.text(0, 1), "DRUM TRACK  1");
  EXPECT_EQ(f.main().song.channels.backColor(0, 1), toolkit::rgb(20, 100, 100));
  EXPECT_EQ(f.main().song.channels.foreColor(0, 1), toolkit::rgb(255, 255, 255));

  toolkit::Grid& fx = f.main().song.effects;
  EXPECT_EQ(fx.text(0, 0), "Effect");
  EXPECT_EQ(fx.text(11, 0), "Pitch");
  EXPECT_EQ(fx.text(0, 1), "Active");
  EXPECT_EQ(fx.text(1, 1), "yes");
  EXPECT_EQ(fx.text(2, 1), "no");
  EXPECT_EQ(fx.text(1, 2), "standard 1");
  EXPECT_EQ(fx.text(9, 2), "64");   // Attack
  EXPECT_EQ(fx.text(2, 3), "yes");  // Volume is shown
  EXPECT_EQ(fx.text(1, 3), "no");
  EXPECT_EQ(fx.colWidth(1), 630);
  EXPECT_EQ(fx.colWidth(2), 1600);

  // The Volume lane fills the effect column; line 1 is its key value.
  EXPECT_EQ(g.text(1, 9), "127");
  EXPECT_EQ(g.text(64, 9), "127");
  EXPECT_EQ(g.foreColor(1, 9), toolkit::rgb(255, 0, 0));
  EXPECT_EQ(g.foreColor(2, 9), toolkit::kDefaultColor);
  EXPECT_EQ(g.backColor(30, 9), toolkit::rgb(240, 240, 240));

  EXPECT_EQ(f.main().settings.durationLabel.text(), " 0:08");
  EXPECT_EQ(g.row(), 1);
  EXPECT_EQ(g.col(), 1);
  EXPECT_EQ(f.song().currentTrack(), 1);
  EXPECT_EQ(f.song().track[1].channel, 9);
  EXPECT_TRUE(f.main().form.visible());
  EXPECT_EQ(f.main().form.title(), "Quenzel 2.1");
  EXPECT_TRUE(f.ui.messages().empty());
}

TEST(Song, BeatLinesAreRed) {
  TrackerFixture f;
  f.start();
  for (int r = 1; r <= 64; ++r) {
    bool beat = (r - 1) % 4 == 0;
    EXPECT_EQ(f.grid().backColor(r, 0), beat ? views::kBeatColor : toolkit::kDefaultColor) << r;
  }
}

// A typed lines per beat recolours the beats: the song grid follows the
// setting's notice, as it does after an undo.
TEST(Song, ATypedLinesPerBeatRecoloursTheBeats) {
  TrackerFixture f;
  f.start();
  f.main().settings.linesPerBeat.box.setText("3");
  f.main().settings.linesPerBeat.check();
  for (int r = 1; r <= 64; ++r) {
    bool beat = (r - 1) % 3 == 0;
    EXPECT_EQ(f.grid().backColor(r, 0), beat ? views::kBeatColor : toolkit::kDefaultColor) << r;
  }
}

TEST(Tracks, AddingUpToTenAndNoMore) {
  TrackerFixture f;
  f.start();
  for (int t = 2; t <= 10; ++t) ASSERT_TRUE(f.choose("add instrument track"));
  editor::SongEditor& s = f.song();
  EXPECT_EQ(s.trackCount(), 10);
  EXPECT_EQ(f.main().song.tracks.cols(), 91);
  EXPECT_EQ(f.main().song.effects.cols(), 31);
  EXPECT_EQ(f.main().song.channels.cols(), 11);
  EXPECT_EQ(s.track[2].channel, 0);
  EXPECT_EQ(s.track[10].channel, 8);
  EXPECT_EQ(s.track[1].channel, 9);
  EXPECT_EQ(f.main().song.channels.text(0, 10), "INTRUMENT TRACK  10");
  EXPECT_EQ(f.main().song.channels.backColor(0, 10), toolkit::rgb(60, 60, 140));
  EXPECT_EQ(f.main().song.effects.text(1, 29), "GrandPno");
  EXPECT_EQ(f.main().song.tracks.text(5, effectColumnOf(10)), "127");
  EXPECT_EQ(f.main().song.tracks.text(0, firstColumnOf(10) + 7), "# 8");
  // The cursor went to the new track's effect column, making it current.
  EXPECT_EQ(f.main().song.tracks.col(), 90);
  EXPECT_EQ(s.currentTrack(), 10);
  EXPECT_EQ(s.currentColumn(), 0);
  EXPECT_TRUE(s.modified());

  f.choose("add instrument track");
  EXPECT_EQ(s.trackCount(), 10);
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].text, "You can't add more intrument tracks");
  EXPECT_EQ(f.ui.messages()[0].title, "Error");
  EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
}

TEST(Tracks, TheDrumTrackCannotBeDeleted) {
  TrackerFixture f;
  f.start();
  f.choose("del last track");
  ASSERT_EQ(f.messageTexts(), std::vector<std::string>{"you can't del drum track"});
  EXPECT_EQ(f.ui.messages()[0].title, "error");
  EXPECT_EQ(f.song().trackCount(), 1);
  EXPECT_FALSE(f.song().modified());
}

TEST(Tracks, ATrackAddedAfterADeletionStartsFromTheDefaults) {
  TrackerFixture f;
  f.start();
  f.choose("add instrument track");
  f.choose("add instrument track");
  editor::SongEditor& s = f.song();
  s.writeNote(3, 2, 5, song::NoteEntry::note(0x91, 60, 100));
  s.model.setLaneValue(3, song::kAttack, 7, 10);
  s.track[3].shownLane = song::kPan;
  f.choose("del last track");
  EXPECT_EQ(s.trackCount(), 2);
  EXPECT_EQ(f.main().song.tracks.cols(), 19);
  EXPECT_EQ(f.main().song.tracks.col(), 1);

  f.choose("add instrument track");
  EXPECT_TRUE(s.notes.get(3, 2, 5).isEmpty());
  EXPECT_EQ(f.main().song.tracks.text(5, firstColumnOf(3) + 1), "");
  EXPECT_EQ(s.track[3].shownLane, song::kVolume);
  EXPECT_EQ(s.track[3].noteColumns, 0);
  EXPECT_EQ(s.lanes.value(3, song::kAttack, 7), 64);
  EXPECT_EQ(f.main().song.effects.text(2, 9), "yes");
}

// Scroll range and song grid height follow the screen the window is laid out for.
TEST(Tracks, ScrollRangeAndGridHeightPerScreen) {
  struct Case {
    int width, height, visible;
  } cases[] = {{800, 600, 2}, {1024, 768, 3}, {1280, 1024, 4}, {1600, 1200, 5}};
  for (const Case& c : cases) {
    TrackerSetup setup;
    setup.screenWidth = c.width;
    setup.screenHeight = c.height;
    TrackerFixture f(setup);
    f.start();
    EXPECT_EQ(f.main().song.layout().visibleTracks, c.visible) << c.width;
    for (int t = 2; t <= 10; ++t) {
      f.choose("add instrument track");
      int expectedMax = std::max(1, t - c.visible + 1);
      EXPECT_EQ(f.main().song.trackScrollBar.maximum(), expectedMax) << c.width << " tracks " << t;
      int expectedHeight = c.height - (t > c.visible ? 258 : 275);
      EXPECT_EQ(f.main().song.tracks.bounds().height, expectedHeight) << c.width << " tracks " << t;
      EXPECT_EQ(f.main().song.trackScrollBar.bounds().y, f.main().song.tracks.bounds().bottom());
    }
    for (int t = 9; t >= 1; --t) {
      f.choose("del last track");
      EXPECT_EQ(f.main().song.trackScrollBar.maximum(), std::max(1, t - c.visible + 1))
          << c.width << " tracks " << t;
      EXPECT_EQ(f.main().song.tracks.bounds().height, c.height - (t > c.visible ? 258 : 275));
    }
  }
}

TEST(Tracks, TheGridStaysInsideAShorterWindow) {
  TrackerFixture f;  // 1024 x 768, but the work area leaves a 690-pixel client area
  f.ui.setUsableClientHeight(690);
  f.start();
  for (int t = 2; t <= 5; ++t) f.choose("add instrument track");
  EXPECT_EQ(f.main().song.trackScrollBar.bounds().bottom(), 690);
  EXPECT_LE(f.main().form.clientHeight(), 690);
  EXPECT_EQ(f.main().song.trackScrollBar.maximum(), 3) << "the scroll range keeps its rule";
}

TEST(Tracks, ScrollingMovesTheThreeGridsByWholeTracks) {
  TrackerFixture f;
  f.start();
  for (int t = 2; t <= 6; ++t) f.choose("add instrument track");
  f.main().song.trackScrollBar.userSetValue(3);
  EXPECT_EQ(f.main().song.tracks.leftCol(), 19);
  EXPECT_EQ(f.main().song.effects.leftCol(), 7);
  EXPECT_EQ(f.main().song.channels.leftCol(), 3);
  // Scrolling the song grid by other means snaps back to the track boundary.
  f.main().song.tracks.userScrollTo(f.main().song.tracks.topRow(), 22);
  EXPECT_EQ(f.main().song.tracks.leftCol(), 19);
}

TEST(Tracks, ExtendedAreaEnlargesTheSongGridUpwards) {
  TrackerFixture f;
  f.start();
  toolkit::Rect before = f.main().song.tracks.bounds();
  f.main().settings.extendedArea.userClick();
  EXPECT_EQ(f.main().song.tracks.bounds().y, 16);
  EXPECT_EQ(f.main().song.tracks.bounds().height, before.height + 191);
  f.main().settings.extendedArea.userClick();
  EXPECT_EQ(f.main().song.tracks.bounds().y, 208);
  EXPECT_EQ(f.main().song.tracks.bounds().height, before.height);
}

}  // namespace
}  // namespace qz::test
