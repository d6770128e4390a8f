#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "midi/LaneMessages.h"
#include "midi/OutputPort.h"
#include "midi/ShortMessage.h"

namespace qz::test {
namespace {

// Every message kind the tracker builds, by its bytes and by the 32-bit
// value the output call takes (status byte lowest).
TEST(ShortMessages, BuildersGiveTheBytesAndTheValueTheOutputCallTakes) {
  struct Case {
    const char* what;
    midi::ShortMessage message;
    std::uint8_t status, data1, data2;
    std::uint32_t packed;
  };
  namespace cc = midi::controller;
  const Case cases[] = {
      {"all notes off", midi::controlChange(0, cc::kAllNotesOff, 0), 0xB0, 0x7B, 0x00, 0x7BB0},
      {"all sound off", midi::controlChange(15, cc::kAllSoundOff, 0), 0xBF, 0x78, 0x00, 0x78BF},
      {"note on", midi::noteOn(9, 0x36, 0x4F), 0x99, 0x36, 0x4F, 0x4F3699},
      {"note release", midi::noteRelease(9, 48), 0x99, 0x30, 0x00, 0x3099},
      {"volume lane", midi::laneMessage(song::kVolume, 5, 2), 0xB2, 0x07, 0x05, 0x507B2},
      {"brightness lane", midi::laneMessage(song::kBrightness, 127, 15), 0xBF, 0x4A, 0x7F, 0x7F4ABF},
      {"reverb lane", midi::laneMessage(song::kReverb, 40, 10), 0xBA, 0x5B, 0x28, 0x285BBA},
      {"release lane", midi::laneMessage(song::kRelease, 64, 1), 0xB1, 0x48, 0x40, 0x4048B1},
      {"pitch lane at the centre", midi::laneMessage(song::kPitch, 64, 0), 0xE0, 0x00, 0x40, 0x4000E0},
      {"pitch lane fully down", midi::laneMessage(song::kPitch, 0, 3), 0xE3, 0x00, 0x00, 0x00E3},
      {"pitch bend centre", midi::pitchBend(10, midi::kPitchBendCentre), 0xEA, 0x00, 0x40, 0x4000EA},
      {"pitch bend, fine bits first", midi::pitchBend(0, 0x3FFF), 0xE0, 0x7F, 0x7F, 0x7F7FE0},
      {"program 5", midi::programChange(1, 5), 0xC1, 0x05, 0x00, 0x5C1},
      {"program 100", midi::programChange(1, 100), 0xC1, 0x64, 0x00, 0x64C1},
      {"drum bank", midi::controlChange(9, cc::kBankSelectMsb, 127), 0xB9, 0x00, 0x7F, 0x7F00B9},
      {"bank select LSB", midi::controlChange(4, cc::kBankSelectLsb, 18), 0xB4, 0x20, 0x12, 0x1220B4},
      // A data byte keeps its seven bits and a channel its four: nothing
      // spills into the status byte or the next field.
      {"data bytes of seven bits", midi::noteOn(0, 0x80 | 60, 0x80 | 100), 0x90, 60, 100, 0x643C90},
      {"channel of four bits", midi::controlChange(16 + 2, cc::kVolume, 1), 0xB2, 0x07, 0x01, 0x0107B2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message.status, c.status) << c.what;
    EXPECT_EQ(c.message.data1, c.data1) << c.what;
    EXPECT_EQ(c.message.data2, c.data2) << c.what;
    EXPECT_EQ(c.message.packed(), c.packed) << c.what;
    EXPECT_EQ(midi::ShortMessage::fromPacked(c.packed), c.message) << c.what;
  }
}

TEST(ShortMessages, KindAndChannelOfReceivedMessages) {
  const midi::ShortMessage noteOff = midi::ShortMessage::fromPacked(0x00403C85);
  EXPECT_EQ(noteOff.kind(), midi::kNoteOff);
  EXPECT_EQ(noteOff.channel(), 5);
  EXPECT_EQ(noteOff.key(), 0x3C);
  EXPECT_EQ(noteOff.velocity(), 0x40);
  // System messages have no channel: their kind is the whole status byte.
  EXPECT_EQ(midi::ShortMessage::fromPacked(midi::kActiveSensing).kind(), midi::kActiveSensing);
  EXPECT_EQ(midi::ShortMessage::fromPacked(0xF8).kind(), 0xF8);
}

class LongMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    f.ui.clearMessages();
    f.midi->clearRecords();
  }
  TrackerFixture f;
};

TEST_F(LongMessages, EachFailingStepIsReportedOnceByName) {
  struct Case {
    midi::LongStep step;
    const char* name;
    bool deviceTookIt;
  };
  const Case cases[] = {{midi::LongStep::Prepare, "preparing header", false},
                        {midi::LongStep::Send, "sending long message", false},
                        {midi::LongStep::Unprepare, "unpreparing header", true}};
  for (const Case& c : cases) {
    f.ui.clearMessages();
    f.midi->clearRecords();
    f.midi->failLongStep(c.step, 11);
    f.main().reverb.userSelect(3);
    ASSERT_EQ(f.ui.messages().size(), 1u) << c.name;
    const auto& box = f.ui.messages()[0];
    EXPECT_EQ(box.text, std::string("Error in ") + c.name + "\r\n" + f.midi->errorText(11));
    EXPECT_EQ(box.title, "Quenzel");
    EXPECT_EQ(box.buttons, toolkit::MsgButtons::Ok);
    EXPECT_EQ(box.icon, toolkit::MsgIcon::None);
    EXPECT_EQ(f.midi->sentMessages().size(), c.deviceTookIt ? 1u : 0u) << c.name;
  }
}

TEST_F(LongMessages, ASuccessfulMessageShowsNothing) {
  f.main().chorus.userSelect(1);
  EXPECT_TRUE(f.ui.messages().empty());
  ASSERT_EQ(f.midi->sentMessages().size(), 1u);
}

}  // namespace
}  // namespace qz::test
