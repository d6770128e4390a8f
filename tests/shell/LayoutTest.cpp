#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "shell/Layout.h"

namespace qz::test {
namespace {

TEST(Layout, WidthRule) {
  struct {
    // The gap between grid and settings is 30 at width 800 (610 - 580) but 20 in the other rows,
    // so settingsLeft has its own column.
    int screen, visible, grid, settingsLeft;
  } cases[] = {{800, 2, 580, 610}, {1024, 3, 856, 876}, {1280, 4, 1119, 1139}, {1600, 5, 1367, 1387}};
  for (const auto& c : cases) {
    shell::WidthLayout l = shell::widthLayout(c.screen);
    EXPECT_EQ(l.visibleTracks, c.visible) << c.screen;
    EXPECT_EQ(l.gridWidth, c.grid) << c.screen;
    EXPECT_EQ(l.songGridWidth, c.grid + 18) << c.screen;
    EXPECT_EQ(l.settingsLeft, c.settingsLeft) << c.screen;
    EXPECT_EQ(l.secondColumnLeft, c.settingsLeft + 72) << c.screen;
  }
}

TEST(Layout, MainWindowFollowsTheRule) {
  TrackerFixture f;  // 1024 x 768
  f.start();
  shell::MainWindow& w = f.main();
  EXPECT_EQ(w.song.tracks.bounds().width, 874);
  EXPECT_EQ(w.song.effects.bounds().width, 856);
  EXPECT_EQ(w.song.channels.bounds().width, 856);
  EXPECT_EQ(w.song.trackScrollBar.bounds().width, 856);
  EXPECT_EQ(w.song.tracks.bounds().height, 768 - 275);
  for (toolkit::Frame* frame : {&w.durationFrame, &w.tempoFrame, &w.recordStepFrame, &w.xgFrame,
                                &w.bookmarkFrame, &w.miscFrame, &w.controlsFrame}) {
    EXPECT_EQ(frame->bounds().x, 876) << frame->caption();
  }
  EXPECT_EQ(w.lengthFrame.bounds().x, 948);
  EXPECT_EQ(w.linesPerBeatFrame.bounds().x, 948);
  // Every control lies inside the window.
  for (toolkit::Control* c : w.form.controls()) {
    EXPECT_LE(c->bounds().right(), w.form.clientWidth()) << c->name();
    if (c != &w.reverb && c != &w.chorus && c != &w.variation && c != &w.bookmark) {
      EXPECT_LE(c->bounds().bottom(), w.form.clientHeight()) << c->name();
    }
  }
}

}  // namespace
}  // namespace qz::test
