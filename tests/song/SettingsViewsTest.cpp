// The effect settings grid and the track header strip as views of the song
// model: what they show comes from the model's tracks and lane settings, they
// follow the tracks on a Tracks or Replaced notice, and a lane setting's
// notice repaints that track's cells and no others.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "song/Model.h"
#include "toolkit/Grid.h"
#include "views/EffectSettingsView.h"
#include "views/TrackHeaderView.h"

namespace qz::views {
namespace {

using song::TrackKind;

// Stands where the screen would: records what the grid asks to repaint.
struct RepaintLog : toolkit::ControlPeer {
  void changed(toolkit::Change what) override { layouts += what == toolkit::Change::Layout; }
  void cellChanged(int row, int col) override { cells.emplace_back(row, col); }
  void clear() {
    cells.clear();
    layouts = 0;
  }
  std::vector<std::pair<int, int>> cells;
  int layouts = 0;
};

void addTrack(song::SongModel& model, TrackKind kind) {
  const int t = model.trackCount() + 1;
  model.setTrackCount(t);
  song::TrackRecord& record = model.trackRecord(t);
  record = song::TrackRecord{};
  record.kind = kind;
  record.active[song::kInstrument] = true;
  record.startValue[song::kInstrument] = kind == TrackKind::Drum ? "standard 1" : "GrandPno";
  record.startValue[song::kPan] = "64";
  record.show[song::kVolume] = true;
  model.tracksChanged();
}

class SettingsViews : public ::testing::Test {
 protected:
  void SetUp() override {
    addTrack(model, TrackKind::Drum);
    addTrack(model, TrackKind::Instrument);
    effects.attachPeer(&effectRepaints);
  }
  void TearDown() override { effects.attachPeer(nullptr); }

  toolkit::Grid effects{"effects"};
  toolkit::Grid channels{"channels"};
  song::SongModel model;
  EffectSettingsView effectSettings{effects, model};
  editor::TrackSwitches trackSwitches;
  TrackHeaderView trackHeaders{channels, model, trackSwitches};
  RepaintLog effectRepaints;
};

TEST_F(SettingsViews, TheSettingsGridShowsEachTracksLaneSettingsCentred) {
  ASSERT_EQ(effects.rows(), 12);
  ASSERT_EQ(effects.cols(), 7);
  EXPECT_EQ(effects.text(0, 0), "Effect");
  EXPECT_EQ(effects.text(song::kPitch, 0), "Pitch");
  struct Cell {
    int row, col;
    const char* text;
  } cells[] = {
      {0, activeColumnOf(2), "Active"},
      {0, startValueColumnOf(2), "Start value"},
      {0, showColumnOf(2), "Show"},
      {song::kInstrument, activeColumnOf(1), "yes"},
      {song::kInstrument, startValueColumnOf(1), "standard 1"},
      {song::kInstrument, startValueColumnOf(2), "GrandPno"},
      {song::kPan, activeColumnOf(2), "no"},
      {song::kPan, startValueColumnOf(2), "64"},
      {song::kVolume, showColumnOf(2), "yes"},
      {song::kPan, showColumnOf(2), "no"},
  };
  for (const Cell& c : cells) EXPECT_EQ(effects.text(c.row, c.col), c.text) << c.row << "," << c.col;
  EXPECT_EQ(effects.align(song::kPan, startValueColumnOf(2)), toolkit::Align::Center);
  EXPECT_EQ(effects.align(0, startValueColumnOf(2)), toolkit::Align::Left);
  EXPECT_EQ(effects.colWidth(activeColumnOf(2)), 630);
  EXPECT_EQ(effects.colWidth(showColumnOf(2)), 1600);
}

TEST_F(SettingsViews, ALaneSettingRepaintsOnlyItsTracksCells) {
  effectRepaints.clear();
  model.setLaneActive(2, song::kPan, true);
  EXPECT_EQ(effects.text(song::kPan, activeColumnOf(2)), "yes");
  EXPECT_EQ(effectRepaints.layouts, 0);
  ASSERT_FALSE(effectRepaints.cells.empty());
  for (const auto& [row, col] : effectRepaints.cells) {
    EXPECT_GE(row, 1);
    EXPECT_GE(col, activeColumnOf(2)) << row;
    EXPECT_LE(col, showColumnOf(2)) << row;
  }

  effectRepaints.clear();
  model.showLane(1, song::kPan);
  EXPECT_EQ(effects.text(song::kPan, showColumnOf(1)), "yes");
  EXPECT_EQ(effects.text(song::kVolume, showColumnOf(1)), "no");
  for (const auto& [row, col] : effectRepaints.cells) EXPECT_LE(col, showColumnOf(1)) << row;
}

TEST_F(SettingsViews, TheHeaderStripShowsEachTracksTitleInItsKindsColours) {
  ASSERT_EQ(channels.rows(), 1);
  ASSERT_EQ(channels.cols(), 3);
  EXPECT_EQ(channels.text(0, 0), "Track");
  EXPECT_EQ(channels.text(0, 1), "DRUM TRACK  1");
  EXPECT_EQ(channels.backColor(0, 1), toolkit::rgb(20, 100, 100));
  EXPECT_EQ(channels.text(0, 2), "INTRUMENT TRACK  2");
  EXPECT_EQ(channels.backColor(0, 2), toolkit::rgb(60, 60, 140));
  EXPECT_EQ(channels.foreColor(0, 2), toolkit::rgb(255, 255, 255));
  EXPECT_EQ(channels.align(0, 2), toolkit::Align::Center);
  EXPECT_EQ(channels.colWidth(2), 3840);
}

// A song put in place whole: the views take its tracks and settings from the
// one notice, with nothing left of the song before.
TEST_F(SettingsViews, BothViewsFollowAReplacedSong) {
  model.setTrackCount(1);
  model.trackRecord(1).kind = TrackKind::Instrument;
  model.trackRecord(1).startValue[song::kPan] = "100";
  model.replaced();
  EXPECT_EQ(effects.cols(), 4);
  EXPECT_EQ(effects.text(song::kPan, startValueColumnOf(1)), "100");
  EXPECT_EQ(channels.cols(), 2);
  EXPECT_EQ(channels.text(0, 1), "INTRUMENT TRACK  1");
  EXPECT_EQ(channels.backColor(0, 1), toolkit::rgb(60, 60, 140));

  model.setTrackCount(0);
  model.tracksChanged();
  EXPECT_EQ(effects.cols(), 1);
  EXPECT_EQ(channels.cols(), 1);
  EXPECT_EQ(channels.text(0, 0), "Track");
}

}  // namespace
}  // namespace qz::views
