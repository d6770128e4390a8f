// Notes arriving on the input device are played on the current track.
#include <gtest/gtest.h>

#include "TrackerFixture.h"

namespace qz::test {
namespace {

std::vector<std::uint32_t> played(TrackerFixture& f) {
  f.ui.pump();
  return f.midi->shortMessages();
}

TEST(Listen, NotesPlayOnTheCurrentTrackChannel) {
  TrackerFixture f;
  f.start();
  f.midi->clearRecords();
  // Drum track: channel 9. A note-on and a note-off from channel 0.
  ASSERT_TRUE(f.midi->injectFromThread(0, 0x7F3C90));
  ASSERT_TRUE(f.midi->injectFromThread(0, 0x403C80));
  EXPECT_EQ(played(f), (std::vector<std::uint32_t>{0x4000E9, 0x7F3C99, 0x4000E9, 0x003C99}));

  f.choose("add instrument track");  // track 2, channel 0, now current
  f.midi->clearRecords();            // the new track sent every track's sound
  f.midi->injectFromThread(0, 0x503C95);
  EXPECT_EQ(played(f), (std::vector<std::uint32_t>{0x4000E0, 0x503C90}));
}

TEST(Listen, OtherMessagesAreDroppedAndActiveSensingNeverQueued) {
  TrackerFixture f;
  f.start();
  f.midi->clearRecords();
  f.midi->injectFromThread(0, 0xFE);
  EXPECT_EQ(f.tracker->inputPort().queue().slot(1), 0u);
  f.midi->injectFromThread(0, 0x0740B0);  // a controller
  f.midi->injectFromThread(0, 0xF8);      // clock
  EXPECT_TRUE(played(f).empty());
}

TEST(Listen, DefaultVelocityReplacesThePlayedOneWhenRecVelocityIsOff) {
  TrackerFixture f;
  f.start();
  edit::SettingsPanel& s = f.main().settings;
  s.recordVelocity.userClick();
  EXPECT_TRUE(s.defaultVelocity.box.enabled());
  s.defaultVelocity.box.userTypeText("100");
  f.midi->clearRecords();
  f.midi->injectFromThread(0, 0x143C90);  // velocity 20
  f.midi->injectFromThread(0, 0x003C90);  // a release stays a release
  EXPECT_EQ(played(f), (std::vector<std::uint32_t>{0x4000E9, 0x643C99, 0x4000E9, 0x003C99}));
}

}  // namespace
}  // namespace qz::test
