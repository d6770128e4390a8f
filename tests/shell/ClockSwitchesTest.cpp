// "Send MIDI clock" and "Follow MIDI clock": off unless mtconfig.ini says
// otherwise, remembered there on every switch, in lines after the input
// device's, which keep their meaning for programs that read only the first.
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "shell/Config.h"

namespace qz::test {
namespace {

TEST(ClockSwitches, ReadFromTheLinesAfterTheInputDevice) {
  struct Case {
    std::optional<std::string> file;
    bool send;
    bool follow;
  } cases[] = {
      {std::nullopt, false, false},
      {std::string("input=0\r\n"), false, false},
      {std::string("input=0\r\nsendclock=1\r\nfollowclock=0\r\n"), true, false},
      {std::string("input=0\r\nsendclock=0\r\nfollowclock=1\r\n"), false, true},
      {std::string("input=0\nfollowclock=1\nsendclock=1\n"), true, true},
      {std::string("sendclock=1\r\n"), false, false},  // the first line is the input device's
      {std::string("input=0\r\nsendclock=yes\r\n"), false, false},
  };
  for (const Case& c : cases) {
    TrackerSetup setup;
    setup.configText = c.file;
    TrackerFixture f(setup);
    f.start();
    const std::string name = c.file.value_or("no file");
    EXPECT_EQ(shell::readClockSwitches(f.configPath()).send, c.send) << name;
    EXPECT_EQ(f.main().menus.sendClock->checked(), c.send) << name;
    EXPECT_EQ(shell::readClockSwitches(f.configPath()).follow, c.follow) << name;
    EXPECT_EQ(f.main().menus.followClock->checked(), c.follow) << name;
    if (c.file) {
      EXPECT_EQ(f.readConfig(), *c.file) << name << ": start-up writes nothing";
    }
  }
}

TEST(ClockSwitches, SwitchingIsRememberedAndKeepsTheInputDevice) {
  TrackerSetup setup;
  setup.configText = "input=3\r\n";
  setup.inputs = {"Keys 1", "Keys 2", "Keys 3", "Keys 4"};
  TrackerFixture f(setup);
  f.start();
  ASSERT_TRUE(f.choose("Send MIDI clock"));
  EXPECT_TRUE(f.main().menus.sendClock->checked());
  EXPECT_EQ(f.readConfig(), "input=3\r\nsendclock=1\r\nfollowclock=0\r\n");
  EXPECT_EQ(shell::readInputLine(f.configPath()), "input=3") << "as earlier versions read the file";

  // The input device forgotten: the switch stays.
  ASSERT_TRUE(f.choose("Ask for input device next launch"));
  EXPECT_EQ(f.readConfig(), "input=\r\nsendclock=1\r\nfollowclock=0\r\n");

  ASSERT_TRUE(f.choose("Follow MIDI clock"));
  EXPECT_TRUE(f.main().menus.followClock->checked());
  EXPECT_EQ(f.readConfig(), "input=\r\nsendclock=1\r\nfollowclock=1\r\n");

  ASSERT_TRUE(f.choose("Send MIDI clock"));
  ASSERT_TRUE(f.choose("Follow MIDI clock"));
  EXPECT_FALSE(f.main().menus.sendClock->checked());
  EXPECT_EQ(f.readConfig(), "input=\r\nsendclock=0\r\nfollowclock=0\r\n");
  EXPECT_EQ(shell::readInputLine(f.configPath()), "input=");
}

TEST(ClockSwitches, ARememberedSwitchSendsTheClockFromTheFirstPlay) {
  TrackerSetup setup;
  setup.configText = "input=0\r\nsendclock=1\r\nfollowclock=0\r\n";
  TrackerFixture f(setup);
  f.start();
  f.midi->clearRecords();
  f.main().playButton.userPress();
  for (int ms = 0; ms < 130; ++ms) {
    f.midi->advance(1);
    f.ui.pump();
  }
  const std::vector<std::uint32_t> sent = f.midi->shortMessages();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], 0xFAu);
  EXPECT_EQ(sent[1], 0xF8u);
}

}  // namespace
}  // namespace qz::test
