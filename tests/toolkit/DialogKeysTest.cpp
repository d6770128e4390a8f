// Enter and Esc in the tracker's dialogs: Enter does what their "Ok" does,
// Esc what their "Cancel" or close box does; the fields and the song grid
// that commit on Enter keep it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TrackerFixture.h"
#include "toolkit/Keys.h"

namespace qz::test {
namespace {

int startValueCol(int track) { return 3 * track - 1; }

struct DialogCase {
  const char* name;
  TrackerSetup setup;
  // Opens the dialog and makes a choice in it, as a user would before
  // pressing Enter or Esc; returns the dialog's window.
  std::function<toolkit::Form&(TrackerFixture&)> openAndChoose;
  // What Enter leaves behind, and what Esc leaves behind.
  std::function<void(TrackerFixture&)> expectAfterEnter;
  std::function<void(TrackerFixture&)> expectAfterEsc;
};

std::ostream& operator<<(std::ostream& os, const DialogCase& c) { return os << c.name; }

TrackerSetup withoutStoredInputDevice() {
  TrackerSetup setup;
  setup.configText = "input=\r\n";
  setup.inputs = {"Keys 1", "Keys 2", "Keys 3"};
  return setup;
}

std::string startValue(TrackerFixture& f, int track) {
  return f.main().song.effects.text(song::kInstrument, startValueCol(track));
}

toolkit::Form& openDrumDialog(TrackerFixture& f) {
  f.main().song.effects.userClick(song::kInstrument, startValueCol(1));
  instruments::DrumDialog& d = f.tracker->instruments().drumDialog;
  d.kitList.userFocus();
  d.kitList.userSelect(6);  // "jazz"
  return d.form;
}

// The table keeps the focus while the user walks to "MelloGrP" with the
// arrow keys: only the press of Enter takes the choice from it.
toolkit::Form& openInstrumentDialog(TrackerFixture& f) {
  f.choose("add instrument track");
  f.main().song.effects.userClick(song::kInstrument, startValueCol(2));
  instruments::InstrumentDialog& d = f.tracker->instruments().instrumentDialog;
  d.instrumentTable.userFocus();
  d.instrumentTable.userKeyDown(toolkit::key::Right);
  return d.form;
}

toolkit::Form& chooseInputDevice(TrackerFixture& f) {
  shell::InputDeviceDialog& d = f.tracker->inputDialog();
  d.deviceList.userFocus();
  d.deviceList.userSelect(2);
  return d.form;
}

toolkit::Form& setCountIn(TrackerFixture& f) {
  f.main().settings.realtimeRecord.userClick();
  edit::RealtimeDialog& d = f.tracker->realtimeDialog();
  d.beatsBeforeStart.box.userFocus();
  d.beatsBeforeStart.box.userTypeText("3");
  return d.form;
}

const DialogCase kDialogs[] = {
    {"DrumSelection",
     {},
     openDrumDialog,
     [](TrackerFixture& f) {
       EXPECT_FALSE(f.tracker->instruments().drumDialog.form.visible());
       EXPECT_EQ(startValue(f, 1), "jazz");
       EXPECT_EQ(f.song().lanes.value(1, song::kInstrument, 1), 32);
       EXPECT_TRUE(f.main().form.enabled());
     },
     [](TrackerFixture& f) {
       EXPECT_FALSE(f.tracker->instruments().drumDialog.form.visible());
       EXPECT_EQ(startValue(f, 1), "standard 1");
       EXPECT_TRUE(f.main().form.enabled());
     }},
    {"InstrumentSelection",
     {},
     openInstrumentDialog,
     [](TrackerFixture& f) {
       EXPECT_FALSE(f.tracker->instruments().instrumentDialog.form.visible());
       EXPECT_EQ(startValue(f, 2), "MelloGrP");
       EXPECT_EQ(f.song().track[2].bankLsb, 18);
       EXPECT_TRUE(f.main().form.enabled());
     },
     [](TrackerFixture& f) {
       EXPECT_FALSE(f.tracker->instruments().instrumentDialog.form.visible());
       EXPECT_EQ(startValue(f, 2), "GrandPno");
       EXPECT_EQ(f.song().track[2].bankLsb, 0);
       EXPECT_TRUE(f.main().form.enabled());
     }},
    {"MidiInput", withoutStoredInputDevice(), chooseInputDevice,
     [](TrackerFixture& f) {
       EXPECT_FALSE(f.tracker->inputDialog().form.visible());
       EXPECT_TRUE(f.tracker->initialised());
       EXPECT_EQ(f.readConfig(), "input=2\r\n");
     },
     [](TrackerFixture& f) {
       EXPECT_TRUE(f.ui.quitRequested());
       EXPECT_FALSE(f.tracker->initialised());
       EXPECT_EQ(f.readConfig(), "input=\r\n");
     }},
    // The count-in field takes its value as it is typed: Enter only closes.
    {"RealtimeRecord",
     {},
     setCountIn,
     [](TrackerFixture& f) {
       EXPECT_FALSE(f.tracker->realtimeDialog().form.visible());
       EXPECT_EQ(f.tracker->realtimeDialog().beatsBeforeStart.value(), 3);
     },
     [](TrackerFixture& f) {
       EXPECT_FALSE(f.tracker->realtimeDialog().form.visible());
       EXPECT_FALSE(f.ui.quitRequested());
     }},
};

class DialogKeys : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogKeys, EnterAnswersLikeOk) {
  const DialogCase& c = GetParam();
  TrackerFixture f(c.setup);
  f.start();
  toolkit::Form& dialog = c.openAndChoose(f);
  ASSERT_TRUE(dialog.visible());
  f.ui.pressKey(dialog, toolkit::key::Return);
  c.expectAfterEnter(f);
  EXPECT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
}

TEST_P(DialogKeys, EscAnswersLikeCancel) {
  const DialogCase& c = GetParam();
  TrackerFixture f(c.setup);
  f.start();
  toolkit::Form& dialog = c.openAndChoose(f);
  ASSERT_TRUE(dialog.visible());
  f.ui.pressKey(dialog, toolkit::key::Escape);
  c.expectAfterEsc(f);
  EXPECT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogKeys, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

// Enter without a choice is "Ok" without a choice: refused as "Ok" refuses it.
TEST(DialogKeysRefusal, EnterWithoutAnInputDeviceAsksForOne) {
  TrackerFixture f(withoutStoredInputDevice());
  f.start();
  shell::InputDeviceDialog& d = f.tracker->inputDialog();
  f.ui.pressKey(d.form, toolkit::key::Return);
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"You must select an input device"});
  EXPECT_TRUE(d.form.visible());
}

// On the main window Enter still belongs to the length field and to the
// song grid's typed effect value, which both commit on it.
TEST(DialogKeysOwners, EnterStillCommitsTheLengthAndATypedEffectValue) {
  TrackerFixture f;
  f.start();
  toolkit::Form& main = f.main().form;
  fields::NumberField& length = f.main().settings.length;
  length.box.userFocus();
  length.box.userTypeText("100");
  EXPECT_EQ(f.grid().rows(), 65);  // nothing is checked before Enter
  f.ui.pressKey(main, toolkit::key::Return);
  EXPECT_EQ(length.value(), 100);
  EXPECT_EQ(f.grid().rows(), 101);

  f.grid().userFocus();
  f.grid().setCursor(2, 9);
  for (int ch : {toolkit::key::Back, toolkit::key::Back, toolkit::key::Back, int{'5'}, int{'0'}})
    f.grid().userChar(ch);
  f.ui.pressKey(main, toolkit::key::Return);
  f.ui.pump();
  EXPECT_EQ(f.song().lanes.value(1, song::kVolume, 2), 50);
  EXPECT_TRUE(f.song().lanes.key(1, song::kVolume, 2));
}

}  // namespace
}  // namespace qz::test
