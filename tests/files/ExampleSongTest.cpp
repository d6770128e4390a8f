// The example song shipped beside the program: its shape, that it saves
// back unchanged, and that its lanes are what the tracker computes from
// their key values.
#include <gtest/gtest.h>

#include "SongFiles.h"
#include "effects/Interpolation.h"

namespace qz::test {
namespace {

const std::string kExample = std::string(QZ_DATA_FOLDER) + "/example.qzn";

TEST(ExampleSong, OpensWithItsShape) {
  TrackerFixture f;
  f.start();
  f.ui.answerFileDialog(kExample);
  f.choose("Open");
  ASSERT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
  editor::SongEditor& s = f.song();
  shell::MainWindow& w = f.main();
  EXPECT_EQ(s.trackCount(), 4);
  EXPECT_EQ(s.length(), 460);
  EXPECT_EQ(w.settings.tempo.box.text(), "60");
  EXPECT_EQ(w.settings.linesPerBeat.box.text(), "4");
  EXPECT_EQ(w.settings.durationLabel.text(), " 1:55");
  EXPECT_EQ(f.main().song.effects.text(1, 2), "standard 1");
  const int columns[] = {0, 4, 5, 6, 2};
  for (int t = 1; t <= 4; ++t) {
    EXPECT_EQ(s.track[static_cast<std::size_t>(t)].noteColumns, columns[t]) << t;
    EXPECT_EQ(s.track[static_cast<std::size_t>(t)].channel, t == 1 ? 9 : t - 2) << t;
    // Every column it counts plays, on the track's channel.
    for (int k = 1; k <= columns[t]; ++k) {
      int played = 0;
      for (int l = 1; l <= 460; ++l) {
        song::NoteEntry e = s.notes.get(t, k, l);
        if (!e.isNote()) continue;
        ++played;
        EXPECT_EQ(e.status(), 0x90 | s.track[static_cast<std::size_t>(t)].channel);
      }
      EXPECT_GT(played, 0) << t << " " << k;
    }
  }
  // Lanes that move: keyed on several lines and switched on.
  struct Moving {
    int track, lane;
  } moving[] = {{3, song::kVolume}, {3, song::kBrightness}, {2, song::kPan}, {4, song::kReverb}};
  for (const Moving& m : moving) {
    int keys = 0;
    for (int l = 1; l <= 460; ++l) keys += s.lanes.key(m.track, m.lane, l);
    EXPECT_GE(keys, 4) << m.track << " " << m.lane;
    EXPECT_TRUE(s.track[static_cast<std::size_t>(m.track)].active[static_cast<std::size_t>(m.lane)]);
  }
  EXPECT_EQ(s.track[3].shownLane, song::kBrightness);
}

// Line 1 of every lane is a key value, and the song grid shows the shown
// lane's first line in the key colour, whether the song was opened from the
// File menu or named on the command line.
void expectFirstLinesKeyed(TrackerFixture& f) {
  editor::SongEditor& s = f.song();
  ASSERT_EQ(s.trackCount(), 4);
  for (int t = 1; t <= s.trackCount(); ++t) {
    for (int e = 1; e <= song::kLaneCount; ++e) EXPECT_TRUE(s.lanes.key(t, e, 1)) << t << " " << e;
    EXPECT_EQ(f.main().song.tracks.foreColor(1, views::effectColumnOf(t)), views::kKeyValueColor) << t;
  }
}

TEST(ExampleSong, EveryLanesFirstLineIsAKeyValue) {
  TrackerFixture opened;
  opened.start();
  opened.ui.answerFileDialog(kExample);
  opened.choose("Open");
  expectFirstLinesKeyed(opened);

  TrackerFixture named;
  named.tracker->start(kExample);
  named.tracker->run();
  expectFirstLinesKeyed(named);
}

TEST(ExampleSong, SavesBackUnchanged) {
  TrackerFixture f;
  f.start();
  f.ui.answerFileDialog(kExample);
  f.choose("Open");
  const std::string copy = f.folder() + "/example.qzn";
  f.ui.answerFileDialog(copy);
  f.choose("Save as");
  ASSERT_TRUE(f.ui.messages().empty());
  EXPECT_EQ(crlfLines(readBytes(copy)).size(), 48459u);
  EXPECT_EQ(readBytes(copy), readBytes(kExample));
}

TEST(ExampleSong, LanesAreStraightLinesBetweenTheirKeys) {
  TrackerFixture f;
  f.start();
  f.ui.answerFileDialog(kExample);
  f.choose("Open");
  const song::LaneStore& lanes = f.song().lanes;
  for (int t = 1; t <= 4; ++t) {
    for (int e = song::kVolume; e <= song::kLaneCount; ++e) {
      int previous = 1;
      for (int l = 2; l <= 460; ++l) {
        int next = l;
        while (next < 460 && !lanes.key(t, e, next)) ++next;
        int from = lanes.value(t, e, previous);
        int expected = lanes.key(t, e, next)
                           ? effects::interpolate(from, lanes.value(t, e, next), previous, next, l)
                           : from;
        ASSERT_EQ(lanes.value(t, e, l), expected) << "track " << t << " lane " << e << " line " << l;
        if (lanes.key(t, e, l)) previous = l;
      }
    }
  }
}

}  // namespace
}  // namespace qz::test
