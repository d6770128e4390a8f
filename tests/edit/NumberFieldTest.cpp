// The validated setting fields, typed into as a user does: every keystroke
// is a change, and a refused value brings the last valid one back.
#include <gtest/gtest.h>

#include "TrackerFixture.h"

namespace qz::test {
namespace {

// Each test gets a freshly started tracker, so the design values hold at its start: tempo 120, 4
// lines per beat, 64 lines, record step 1.
class NumberFields : public ::testing::Test {
 protected:
  void SetUp() override { f.start(); }
  edit::SettingsPanel& settings() { return f.main().settings; }
  TrackerFixture f;
};

TEST_F(NumberFields, TempoTypedDigitByDigit) {
  fields::NumberField& bpm = settings().tempo;
  // Typing 30 over the selected text: "3" is refused at once and 120 returns,
  // then "1200" is refused too.
  bpm.box.userTypeText("30");
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>(2, "Invalid value (30-300)"));
  EXPECT_EQ(bpm.box.text(), "120");
  f.ui.clearMessages();

  bpm.updown.setValue(30);
  EXPECT_EQ(bpm.box.text(), "30");
  bpm.box.userType('0');
  EXPECT_EQ(bpm.box.text(), "300");
  EXPECT_EQ(bpm.value(), 300);
  EXPECT_TRUE(f.ui.messages().empty());
  bpm.box.userType('0');
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"Invalid value (30-300)"});
  EXPECT_EQ(bpm.box.text(), "300");
  EXPECT_EQ(bpm.value(), 300);
  EXPECT_EQ(f.ui.messages()[0].title, "Quenzel");
  EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
}

TEST_F(NumberFields, ReplacingTheWholeTempoIsRefusedAtOnce) {
  fields::NumberField& bpm = settings().tempo;
  bpm.box.userTypeText("2");
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"Invalid value (30-300)"});
  EXPECT_EQ(bpm.box.text(), "120");
  EXPECT_EQ(bpm.updown.value(), 120);
}

TEST_F(NumberFields, FractionsAreRoundedThroughTheUpDown) {
  // The up/down holds whole numbers, and this half goes down to the even one, so 2.5 becomes 2.
  // Going from 4 to 2 changes the up/down, which then writes "2" over the pasted text.
  settings().linesPerBeat.box.setText("2.5");  // pasted whole
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_EQ(settings().linesPerBeat.updown.value(), 2);
  EXPECT_EQ(settings().linesPerBeat.box.text(), "2");
  EXPECT_EQ(settings().linesPerBeat.value(), 2);

  settings().tempo.box.setText("120.7");
  EXPECT_EQ(settings().tempo.box.text(), "121");
  EXPECT_EQ(settings().tempo.value(), 121);

  // Typed on: the up/down stays at 2, so the text stays as typed.
  settings().linesPerBeat.box.userType('.');
  settings().linesPerBeat.box.userType('4');
  EXPECT_EQ(settings().linesPerBeat.box.text(), "2.4");
  EXPECT_EQ(settings().linesPerBeat.value(), 2);
  EXPECT_TRUE(f.ui.messages().empty());
}

TEST_F(NumberFields, RecordStepAcceptsZeroNotSeventeen) {
  fields::NumberField& step = settings().recordStep;
  step.box.userTypeText("0");
  EXPECT_EQ(step.value(), 0);
  step.box.userTypeText("17");  // "1" is fine, "17" is not
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"Invalid value (0-16)"});
  EXPECT_EQ(step.box.text(), "1");
  step.box.userTypeText("abc");  // no number counts as 0, valid here
  EXPECT_EQ(step.value(), 0);
}

TEST_F(NumberFields, UpDownStepsWithinTheRange) {
  fields::NumberField& bpm = settings().tempo;
  bpm.updown.userStep(+1);
  EXPECT_EQ(bpm.box.text(), "121");
  EXPECT_EQ(f.main().settings.durationLabel.text(), " 0:08");  // 15.87 s
  bpm.updown.setValue(300);
  bpm.updown.userStep(+1);
  EXPECT_EQ(bpm.box.text(), "300");
}

TEST_F(NumberFields, SettingsChangesMarkTheSongModifiedButTheVelocityDoesNot) {
  EXPECT_FALSE(f.song().modified());
  // Switched off first because the default velocity cannot be typed into while this is on. The
  // click itself must not mark the song either.
  settings().recordVelocity.userClick();
  settings().defaultVelocity.box.userTypeText("99");
  EXPECT_FALSE(f.song().modified());
  settings().recordStep.box.userTypeText("2");
  EXPECT_TRUE(f.song().modified());
}

TEST_F(NumberFields, RecVelocityEnablesTheDefaultVelocity) {
  fields::NumberField& strength = settings().defaultVelocity;
  EXPECT_TRUE(settings().recordVelocity.checked());
  EXPECT_FALSE(strength.box.enabled());
  settings().recordVelocity.userClick();
  EXPECT_TRUE(strength.box.enabled());
  EXPECT_TRUE(strength.updown.enabled());
  EXPECT_EQ(strength.box.textColor(), toolkit::rgb(255, 255, 255));
  settings().recordVelocity.userClick();
  EXPECT_FALSE(strength.box.enabled());
  EXPECT_EQ(strength.box.textColor(), toolkit::rgb(64, 64, 64));
}

TEST_F(NumberFields, NothingIsCheckedWhileASongIsOpened) {
  editor::OpeningScope opening(f.song());
  settings().tempo.box.setText("999");
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_FALSE(f.song().modified());
}

}  // namespace
}  // namespace qz::test
