#include "midi/InputPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "midi/memory/MemoryMidiSystem.h"

namespace qz::midi {
namespace {

using Event = MemoryMidiSystem::Event;

std::vector<std::uint32_t> drain(InputPort& port) {
  std::vector<std::uint32_t> taken;
  while (auto received = port.take()) taken.push_back(received->message.packed());
  return taken;
}

class InputPortTest : public ::testing::Test {
 protected:
  MemoryMidiSystem midi{{"Out"}, {"Keys A", "Keys B"}};
};

struct DriverCall {
  const char* what;
  std::uint32_t code;
  std::uint32_t param1;
  enum Queue { Notes, Clocks, Neither } queue;
};

class InputPortFilter : public InputPortTest, public ::testing::WithParamInterface<DriverCall> {};

TEST_P(InputPortFilter, ChannelMessagesToTheNoteQueueClockMessagesToTheirOwn) {
  const DriverCall& c = GetParam();
  InputPort port(midi);
  ASSERT_TRUE(port.open(0));
  port.start();
  ASSERT_TRUE(midi.injectFromThread(0, c.param1, c.code));
  std::vector<std::uint32_t> clocks;
  while (auto received = port.takeClock()) clocks.push_back(received->message.packed());
  const std::vector<std::uint32_t> notes = drain(port);
  EXPECT_EQ(notes, c.queue == DriverCall::Notes ? std::vector<std::uint32_t>{c.param1}
                                                : std::vector<std::uint32_t>{});
  EXPECT_EQ(clocks, c.queue == DriverCall::Clocks ? std::vector<std::uint32_t>{c.param1}
                                                  : std::vector<std::uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(
    Messages, InputPortFilter,
    ::testing::Values(DriverCall{"note on", kInputData, 0x00403C90, DriverCall::Notes},
                      DriverCall{"note off", kInputData, 0x00003C80, DriverCall::Notes},
                      DriverCall{"controller", kInputData, 0x000A07B0, DriverCall::Notes},
                      DriverCall{"timing clock", kInputData, 0xF8, DriverCall::Clocks},
                      DriverCall{"start", kInputData, 0xFA, DriverCall::Clocks},
                      DriverCall{"continue", kInputData, 0xFB, DriverCall::Clocks},
                      DriverCall{"stop", kInputData, 0xFC, DriverCall::Clocks},
                      DriverCall{"song position", kInputData, 0x0102F2, DriverCall::Clocks},
                      DriverCall{"active sensing", kInputData, kActiveSensing, DriverCall::Neither},
                      DriverCall{"system reset", kInputData, 0xFF, DriverCall::Neither},
                      DriverCall{"tune request", kInputData, 0xF6, DriverCall::Neither},
                      DriverCall{"device opened", kInputOpened, 0, DriverCall::Neither},
                      DriverCall{"device closed", kInputClosed, 0, DriverCall::Neither},
                      DriverCall{"system exclusive buffer", 0x3C4, 0x00403C90, DriverCall::Neither},
                      DriverCall{"invalid message", 0x3C5, 0x00403C90, DriverCall::Neither}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(InputPortTest, DriverAndKeyboardFeedOneQueueAndWakeTheLoopFromTheirThreads) {
  InputPort port(midi);
  std::atomic<int> wakes{0};
  std::atomic<bool> wokenOnDriverThread{false};
  const std::thread::id loop = std::this_thread::get_id();
  port.setWakeHook([&] {
    if (std::this_thread::get_id() != loop) wokenOnDriverThread = true;
    ++wakes;
  });
  ASSERT_TRUE(port.open(1));
  EXPECT_FALSE(midi.inject(1, 0x00403C90)) << "nothing arrives before the start";
  port.start();
  ASSERT_TRUE(midi.injectFromThread(1, 0x00403C90));
  ASSERT_TRUE(midi.injectFromThread(1, kActiveSensing));
  port.append(noteOn(0, 0x30, 0x7E));
  ASSERT_TRUE(midi.injectFromThread(1, 0x00003C80));

  EXPECT_EQ(drain(port), (std::vector<std::uint32_t>{0x00403C90, 0x007E3090, 0x00003C80}));
  EXPECT_EQ(wakes.load(), 3);
  EXPECT_TRUE(wokenOnDriverThread.load());
}

TEST_F(InputPortTest, ABeatOfClocksBetweenEveryNoteLosesNoNoteAndNoClock) {
  // The loop plays and takes nothing for ten beats: the clocks (240) do not
  // push the notes out of their twenty slots, and each clock keeps the
  // driver's stamp.
  InputPort port(midi);
  ASSERT_TRUE(port.open(0));
  midi.setTime(1000);
  port.start();
  for (int beat = 0; beat < 10; ++beat) {
    ASSERT_TRUE(midi.injectFromThread(0, 0x00403C90 + (static_cast<std::uint32_t>(beat) << 8)));
    for (int clock = 0; clock < 24; ++clock) {
      ASSERT_TRUE(midi.injectFromThread(0, kActiveSensing));
      ASSERT_TRUE(midi.injectFromThread(0, 0xF8));
      midi.advance(21);
    }
  }
  EXPECT_EQ(drain(port).size(), 10u);
  EXPECT_EQ(port.droppedCount(), 0u);
  std::vector<std::uint32_t> times;
  while (auto received = port.takeClock()) times.push_back(received->time);
  ASSERT_EQ(times.size(), 240u);
  EXPECT_EQ(port.droppedClockCount(), 0u);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], 1000 + 21 * i) << i;
}

TEST_F(InputPortTest, EachMessageIsStampedWithTheClockWhenItIsQueuedNotWhenItIsTaken) {
  InputPort port(midi);
  ASSERT_TRUE(port.open(0));
  port.start();
  midi.setTime(7000);
  ASSERT_TRUE(midi.injectFromThread(0, 0x00403C90));
  midi.setTime(7040);
  port.append(noteOn(0, 0x30, 0x7E));
  midi.setTime(7100);

  std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;
  while (auto received = port.take()) taken.emplace_back(received->message.packed(), received->time);
  EXPECT_EQ(taken,
            (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x00403C90, 7000}, {0x007E3090, 7040}}));
}

TEST_F(InputPortTest, AFullQueueKeepsTheOlderMessagesAndCountsTheNewOnesDropped) {
  InputPort port(midi);
  ASSERT_TRUE(port.open(0));
  port.start();
  for (std::uint32_t key = 0; key < 25; ++key) {
    midi.setTime(100 + key);
    ASSERT_TRUE(midi.injectFromThread(0, 0x00400090 | key << 8));
  }
  EXPECT_EQ(port.droppedCount(), 5u);
  std::vector<int> kept;
  while (auto received = port.take()) {
    EXPECT_EQ(received->time, 100u + static_cast<std::uint32_t>(received->message.key()));
    kept.push_back(received->message.key());
  }
  std::vector<int> first20;
  for (int key = 0; key < 20; ++key) first20.push_back(key);
  EXPECT_EQ(kept, first20);
}

TEST_F(InputPortTest, ADeviceThatWillNotOpenLeavesThePortClosedButItsQueueWorking) {
  midi.setInputOpenFails(0);
  InputPort port(midi);
  EXPECT_FALSE(port.open(0));
  EXPECT_FALSE(port.isOpen());
  port.start();
  port.stop();
  port.reset();
  port.close();
  // The PC keyboard still plays without a MIDI input device.
  port.append(noteOn(0, 60, 100));
  EXPECT_EQ(drain(port), std::vector<std::uint32_t>{0x643C90});
  EXPECT_EQ(midi.eventKinds(), std::vector<Event>{}) << "no device call on a port that never opened";
}

TEST_F(InputPortTest, OpeningAnotherDeviceClosesTheFirst) {
  InputPort port(midi);
  ASSERT_TRUE(port.open(0));
  ASSERT_TRUE(port.open(1));
  EXPECT_EQ(midi.inputHandle(0), 0u);
  EXPECT_NE(midi.inputHandle(1), 0u);
}

TEST_F(InputPortTest, LettingGoStopsResetsAndClosesTheDevice) {
  {
    InputPort port(midi);
    ASSERT_TRUE(port.open(0));
    port.start();
  }
  EXPECT_EQ(midi.eventKinds(),
            (std::vector<Event>{Event::InputOpened, Event::InputStarted, Event::InputStopped,
                                Event::InputReset, Event::InputClosed}));
  EXPECT_FALSE(midi.inject(0, 0x00403C90)) << "the driver calls no more";

  // A port closed on purpose has nothing left to let go.
  midi.clearRecords();
  {
    InputPort port(midi);
    ASSERT_TRUE(port.open(1));
    port.close();
  }
  EXPECT_EQ(midi.eventKinds(), (std::vector<Event>{Event::InputOpened, Event::InputClosed}));
}

}  // namespace
}  // namespace qz::midi
