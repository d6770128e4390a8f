/*
 * Runs the program against an in-memory MIDI system and checks which output is open after
 * start-up, after a menu choice, after a failure and after quitting. The device names go into
 * TrackerSetup before the fixture is built from it. The tests then act through the menu or the
 * window and read the outcome from handles, messages and recorded events, where a handle of 0
 * stands for a closed device.
 */
#include <gtest/gtest.h>

#include "TrackerFixture.h"

namespace qz::test {
namespace {

using Event = midi::MemoryMidiSystem::Event;

TEST(OutputDevices, MenuListsTheSystemDefaultAndEachDevice) {
  TrackerSetup setup;
  setup.outputs = {"Synth A", "Synth & B"};
  TrackerFixture f(setup);
  f.start();
  auto& entries = f.main().menus.outputDeviceItems;
  EXPECT_EQ(entries[0]->caption(), "System default");
  EXPECT_EQ(entries[1]->caption(), "Synth A");
  // A single & in a menu caption marks the shortcut letter, so the one in the name is doubled to
  // be shown.
  EXPECT_EQ(entries[2]->caption(), "Synth && B");
  int visible = 0;
  for (ui::MenuItem* e : entries) visible += e->visible() ? 1 : 0;
  EXPECT_EQ(visible, 3);
  EXPECT_TRUE(entries[0]->checked());
  EXPECT_FALSE(entries[1]->checked());
  EXPECT_EQ(f.tracker->outputDevices().deviceId(), -1);
  // Device 0 was opened to fill the menu, then closed for the system default.
  EXPECT_NE(f.midi->outputHandle(midi::kDefaultOutput), 0u);
  EXPECT_EQ(f.midi->outputHandle(0), 0u);
}

TEST(OutputDevices, ChoosingADeviceMovesTheCheckMark) {
  TrackerSetup setup;
  setup.outputs = {"Synth A", "Synth B"};
  TrackerFixture f(setup);
  f.start();
  auto& entries = f.main().menus.outputDeviceItems;
  // Entry 0 is the system default, so entry 2 is device 1.
  EXPECT_TRUE(entries[2]->userChoose());
  EXPECT_TRUE(entries[2]->checked());
  EXPECT_FALSE(entries[0]->checked());
  EXPECT_NE(f.midi->outputHandle(1), 0u);
  EXPECT_EQ(f.midi->outputHandle(midi::kDefaultOutput), 0u);
}

TEST(OutputDevices, NoOutputAtAllEndsTheProgram) {
  TrackerSetup setup;
  setup.outputs = {};
  TrackerFixture f(setup);
  f.start();
  // ASSERT, because the next line indexes the first message.
  ASSERT_EQ(f.messageTexts(), std::vector<std::string>{"No Midi output device found"});
  EXPECT_EQ(f.ui.messages()[0].title, "Error");
  EXPECT_TRUE(f.ui.quitRequested());
  EXPECT_NE(f.ui.exitCode(), 0);
  // The input device that was open is closed before the end.
  std::vector<Event> kinds = f.midi->eventKinds();
  EXPECT_EQ(kinds.back(), Event::InputClosed);
}

TEST(OutputDevices, ADeviceThatFailsToOpenEndsTheProgram) {
  TrackerSetup setup;
  setup.outputs = {"Synth A", "Synth B"};
  TrackerFixture f(setup);
  f.start();
  // Set after start-up, so that only the menu choice below meets the failure.
  f.midi->setOutputOpenFails(1);
  f.main().menus.outputDeviceItems[2]->userChoose();
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"No Midi output device found"});
  EXPECT_TRUE(f.ui.quitRequested());
}

TEST(Quit, ReleasesTheDevicesInOrder) {
  TrackerFixture f;
  f.start();
  // Drops the events of start-up, so that the list below holds only those of quitting.
  f.midi->clearRecords();
  EXPECT_TRUE(f.choose("Quit"));
  EXPECT_TRUE(f.ui.quitRequested());
  EXPECT_EQ(f.ui.exitCode(), 0);
  // The input is stopped and reset before the output is reset, and both are closed only after
  // that.
  EXPECT_EQ(f.midi->eventKinds(),
            (std::vector<Event>{Event::InputStopped, Event::InputReset, Event::OutputReset,
                                Event::InputClosed, Event::OutputClosed}));
}

TEST(Quit, ClosingTheWindowQuitsToo) {
  TrackerFixture f;
  f.start();
  f.main().form.userClose();
  EXPECT_TRUE(f.ui.quitRequested());
  EXPECT_EQ(f.midi->outputHandle(midi::kDefaultOutput), 0u);
}

}  // namespace
}  // namespace qz::test
