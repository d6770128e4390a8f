#include "midi/memory/MemoryMidiSystem.h"

#include <gtest/gtest.h>

#include <thread>

namespace qz::midi {
namespace {

using Event = MemoryMidiSystem::Event;

TEST(MemoryMidiOutput, ListsAndOpensOnlyExistingDevices) {
  MemoryMidiSystem midi({"Synth A", "Synth B"});
  midi.setOutputOpenFails(1);
  EXPECT_EQ(midi.outputCount(), 2);
  EXPECT_EQ(midi.outputName(1), "Synth B");
  EXPECT_EQ(midi.outputName(2), "");

  EXPECT_EQ(midi.openOutput(2), 0u) << "no such device";
  EXPECT_EQ(midi.openOutput(1), 0u) << "device set to refuse";
  const Handle first = midi.openOutput(0);
  const Handle byDefault = midi.openOutput(kDefaultOutput);
  EXPECT_NE(first, 0u);
  EXPECT_NE(byDefault, 0u);
  EXPECT_NE(first, byDefault);
  EXPECT_EQ(midi.outputHandle(kDefaultOutput), byDefault);

  MemoryMidiSystem silent(std::vector<std::string>{});
  EXPECT_EQ(silent.openOutput(kDefaultOutput), 0u) << "no default device without devices";
}

TEST(MemoryMidiOutput, RecordsMessagesWithClockTimeAndHandle) {
  MemoryMidiSystem midi;
  midi.setTime(0xFFFFFFF0u);
  const Handle out = midi.openOutput(0);
  midi.sendShort(out, ShortMessage::fromPacked(0x00403C90));
  midi.advance(0x20);  // the clock wraps like the system's
  const std::uint8_t xgOn[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  EXPECT_EQ(midi.sendLong(out, xgOn, sizeof xgOn, nullptr), kOk);
  midi.sendShort(0x4242, ShortMessage::fromPacked(0x00003C90));  // not open: nothing goes out
  midi.resetOutput(out);
  midi.closeOutput(out);
  midi.sendShort(out, ShortMessage::fromPacked(0x00003C90));

  const auto sent = midi.sentMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].time, 0xFFFFFFF0u);
  EXPECT_EQ(sent[0].handle, out);
  EXPECT_EQ(sent[0].device, 0);
  EXPECT_FALSE(sent[0].isLong());
  EXPECT_EQ(sent[0].shortMessage, 0x00403C90u);
  EXPECT_EQ(sent[1].time, 0x10u);
  EXPECT_TRUE(sent[1].isLong());
  EXPECT_EQ(sent[1].bytes, std::vector<std::uint8_t>(xgOn, xgOn + sizeof xgOn));
  EXPECT_EQ(midi.shortMessages(), std::vector<std::uint32_t>{0x00403C90});
  EXPECT_EQ(midi.eventKinds(),
            (std::vector<Event>{Event::OutputOpened, Event::OutputReset, Event::OutputClosed}));
}

struct LongFailure {
  LongStep step;
  Result code;
  bool deviceGotTheMessage;
};

class MemoryMidiLongFailure : public ::testing::TestWithParam<LongFailure> {};

TEST_P(MemoryMidiLongFailure, ReportsTheFailingStep) {
  const LongFailure& f = GetParam();
  MemoryMidiSystem midi;
  const Handle out = midi.openOutput(0);
  midi.failLongStep(f.step, f.code);
  const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  LongStep failed = f.step == LongStep::Prepare ? LongStep::Send : LongStep::Prepare;
  EXPECT_EQ(midi.sendLong(out, gmOn, sizeof gmOn, &failed), f.code);
  EXPECT_EQ(failed, f.step);
  EXPECT_EQ(midi.sentMessages().size(), f.deviceGotTheMessage ? 1u : 0u);

  midi.clearLongFailure();
  EXPECT_EQ(midi.sendLong(out, gmOn, sizeof gmOn, &failed), kOk);
}

INSTANTIATE_TEST_SUITE_P(Steps, MemoryMidiLongFailure,
                         ::testing::Values(LongFailure{LongStep::Prepare, 7, false},
                                           LongFailure{LongStep::Send, 67, false},
                                           LongFailure{LongStep::Unprepare, 65, true}));

TEST(MemoryMidiOutput, LongMessageToAClosedPortFailsAtPrepare) {
  MemoryMidiSystem midi;
  const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  LongStep failed = LongStep::Unprepare;
  EXPECT_EQ(midi.sendLong(0, gmOn, sizeof gmOn, &failed), kInvalidHandle);
  EXPECT_EQ(failed, LongStep::Prepare);
}

TEST(MemoryMidiOutput, ErrorTextsNameEachCode) {
  MemoryMidiSystem midi;
  EXPECT_NE(midi.errorText(65), midi.errorText(67));
  EXPECT_NE(midi.errorText(7).find("memory"), std::string::npos);
  EXPECT_EQ(midi.errorText(999), "Unknown MIDI error 999.");
}

class MemoryMidiInput : public ::testing::Test {
 protected:
  struct Call {
    std::uint32_t code, param1, param2;
    std::thread::id thread;
  };
  Handle open(int device) {
    return midi.openInput(device, [this](std::uint32_t code, std::uint32_t p1, std::uint32_t p2) {
      calls.push_back({code, p1, p2, std::this_thread::get_id()});
    });
  }
  MemoryMidiSystem midi{{"Out"}, {"Keys A", "Keys B"}};
  std::vector<Call> calls;  // appended by one thread at a time, read after joins
};

TEST_F(MemoryMidiInput, OpensOnlyExistingDevicesAndAnnouncesOpenAndClose) {
  midi.setInputOpenFails(0);
  EXPECT_EQ(midi.inputCount(), 2);
  EXPECT_EQ(midi.inputName(0), "Keys A");
  EXPECT_EQ(open(0), 0u);
  EXPECT_EQ(open(7), 0u);
  const Handle in = open(1);
  ASSERT_NE(in, 0u);
  midi.closeInput(in);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].code, kInputOpened);
  EXPECT_EQ(calls[1].code, kInputClosed);
  EXPECT_EQ(midi.inputHandle(1), 0u);
}

TEST_F(MemoryMidiInput, DeliversFromAnotherThreadOnlyWhileStarted) {
  const Handle in = open(0);
  calls.clear();
  EXPECT_FALSE(midi.injectFromThread(0, 0x00403C90)) << "not started yet";
  EXPECT_FALSE(midi.injectFromThread(1, 0x00403C90)) << "device not open";

  midi.setTime(1000);
  midi.startInput(in);
  EXPECT_TRUE(midi.isInputStarted(0));
  midi.advance(25);
  EXPECT_TRUE(midi.injectFromThread(0, 0x00403C90));
  EXPECT_TRUE(midi.inject(0, 0x00003C80));

  midi.stopInput(in);
  EXPECT_FALSE(midi.inject(0, 0x00403C90));
  midi.startInput(in);
  midi.resetInput(in);
  EXPECT_FALSE(midi.inject(0, 0x00403C90));
  midi.closeInput(in);
  EXPECT_FALSE(midi.inject(0, 0x00403C90));

  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].code, kInputData);
  EXPECT_EQ(calls[0].param1, 0x00403C90u);
  EXPECT_EQ(calls[0].param2, 25u) << "time since start, as a driver stamps it";
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[1].param1, 0x00003C80u);
  EXPECT_EQ(calls[1].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[2].code, kInputClosed);
  EXPECT_EQ(midi.eventKinds(),
            (std::vector<Event>{Event::InputOpened, Event::InputStarted, Event::InputStopped,
                                Event::InputStarted, Event::InputReset, Event::InputClosed}));
}

TEST(MemoryMidiClock, RecordsPreciseTimingRequests) {
  MemoryMidiSystem midi;
  midi.setTime(5);
  midi.beginPreciseTiming();
  midi.advance(10);
  midi.endPreciseTiming();
  const auto events = midi.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event, Event::PreciseTimingBegun);
  EXPECT_EQ(events[0].time, 5u);
  EXPECT_EQ(events[1].event, Event::PreciseTimingEnded);
  EXPECT_EQ(events[1].time, 15u);
  EXPECT_EQ(midi.now(), 15u);
}

}  // namespace
}  // namespace qz::midi
