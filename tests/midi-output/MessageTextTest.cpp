#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "midi/MessageText.h"
#include "midi/OutputPort.h"

namespace qz::test {
namespace {

TEST(MessageText, TextsReadAsTheValueTheOutputCallTakes) {
  struct Case {
    std::string text;
    std::uint32_t value;
  };
  const Case cases[] = {
      {midi::allNotesOffText(0), 0x7BB0},                      // B0 7B 00
      {"4F3699", 0x4F3699},                                    // stored note text: 99 36 4F
      {midi::laneControllerText(song::kVolume, 5, 2), 0x507B2},  // B2 07 05
      {midi::programChangeText(5, 1), 0x5C1},                  // C1 05
      {midi::programChangeText(100, 1), 0x64C1},               // C1 64
      {midi::laneControllerText(song::kPitch, 64, 0), 0x4000E0},  // E0 00 40: the wheel's centre
      {midi::laneControllerText(song::kPitch, 0, 3), 0x00E3},  // fully down
      {midi::laneControllerText(song::kBrightness, 127, 15), 0x7F4ABF},
      {midi::bankSelectMsbText(true, 9), 0x7F00B9},
      {midi::bankSelectMsbText(false, 0), 0x00B0},
      {midi::bankSelectLsbText(18, 4), 0x1220B4},
      {midi::noteReleaseText(48, 9), 0x3099},
      {midi::pitchBendCentreText(10), 0x4000EA},
      {midi::allSoundOffText(15), 0x78BF},
  };
  for (const Case& c : cases) EXPECT_EQ(midi::messageValue(c.text), c.value) << c.text;
}

TEST(MessageText, BuiltTextsKeepTheProgramsForm) {
  EXPECT_EQ(midi::laneControllerText(song::kVolume, 5, 2), "&h507b2");
  EXPECT_EQ(midi::laneControllerText(song::kReverb, 40, 10), "&h285bbA");
  EXPECT_EQ(midi::programChangeText(100, 1), "&h64c1");
  // A pending note-off: the note's digits, 9, the channel digit.
  EXPECT_EQ(midi::noteOffText("4F3699"), "3699");
  EXPECT_EQ(midi::noteOffText("73C90"), "3C90");
  EXPECT_EQ(midi::messageValue("&H7bB0"), 0x7BB0u);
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
    EXPECT_EQ(box.buttons, ui::MsgButtons::Ok);
    EXPECT_EQ(box.icon, ui::MsgIcon::None);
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
