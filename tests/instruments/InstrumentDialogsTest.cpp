#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "TrackerFixture.h"
#include "instruments/Instruments.h"

namespace qz::test {
namespace {

int startCol(int t) { return 3 * t - 1; }

class InstrumentDialogs : public ::testing::Test {
 protected:
  explicit InstrumentDialogs(TrackerSetup setup = {}) : f(std::move(setup)) {}

  void SetUp() override {
    f.start();
    f.choose("add instrument track");
    f.ui.clearMessages();
    f.song().clearModified();
  }

  instruments::DrumDialog& drumDialog() { return f.tracker->instruments().drumDialog; }
  instruments::InstrumentDialog& instrumentDialog() { return f.tracker->instruments().instrumentDialog; }
  toolkit::Grid& table() { return instrumentDialog().instrumentTable; }
  std::string startValue(int t) { return f.main().song.effects.text(song::kInstrument, startCol(t)); }
  int program(int t) { return f.song().lanes.value(t, song::kInstrument, 1); }
  int bankLsb(int t) { return f.song().track[static_cast<std::size_t>(t)].bankLsb; }

  // Leaving the song grid for the effect settings grid commits the song
  // grid's entry, which marks the song modified: start from a clean song.
  void open(int track) {
    f.main().song.effects.userClick(song::kInstrument, startCol(track));
    f.song().clearModified();
    f.midi->clearRecords();
  }
  // Clicks a cell of the instrument table (the release of the click sends
  // the preview's note-off, which the tests leave aside) and moves on to
  // "Ok", which takes the focus from the table.
  void pick(int program, int variation) {
    table().userClick(program + 1, variation + 1);
    table().userLeave();
    f.midi->clearRecords();
  }
  void press(int program, int variation) { table().userMouseDown(program + 1, variation + 1); }
  void release() { table().userMouseUpAndClick(toolkit::Grid::kLeftButton, 10, 10); }

  TrackerFixture f;
};

// sendTrackSounds for the drum track (channel 9) and track 2 (channel 0).
std::vector<std::uint32_t> startEffect(int drumLsb, int drumProgram, int lsb2, int program2) {
  auto u = [](int v) { return static_cast<std::uint32_t>(v); };
  return {0x7F00B9, 0x20B9 | u(drumLsb) << 16, 0xC9 | u(drumProgram) << 8, 0x3099,
          0x00B0,   0x20B0 | u(lsb2) << 16,    0xC0 | u(program2) << 8,    0x3090};
}

TEST_F(InstrumentDialogs, TheStartValueCellOpensTheDialogOfItsTrack) {
  open(2);
  EXPECT_TRUE(instrumentDialog().form.visible());
  EXPECT_FALSE(drumDialog().form.visible());
  EXPECT_FALSE(f.main().form.enabled());
  EXPECT_EQ(instrumentDialog().form.title(), "Instrument selection");
  instrumentDialog().cancelButton.userClick();
  EXPECT_FALSE(instrumentDialog().form.visible());
  EXPECT_TRUE(f.main().form.enabled());

  open(1);
  EXPECT_TRUE(drumDialog().form.visible());
  EXPECT_FALSE(instrumentDialog().form.visible());
  EXPECT_EQ(drumDialog().form.title(), "Drum selection");
  EXPECT_EQ(drumDialog().kitList.count(), 9);
  drumDialog().form.userClose();  // the close box cancels too
  EXPECT_FALSE(drumDialog().form.visible());
  EXPECT_TRUE(f.main().form.enabled());

  EXPECT_EQ(startValue(1), "standard 1");
  EXPECT_EQ(startValue(2), "GrandPno");
  EXPECT_FALSE(f.song().modified());
  EXPECT_TRUE(f.midi->shortMessages().empty());
}

TEST_F(InstrumentDialogs, ChoosingMelloGrPSendsItsBankAndProgram) {
  open(2);
  EXPECT_EQ(table().text(1, 3), "MelloGrP");
  pick(0, 2);
  instrumentDialog().okButton.userClick();
  EXPECT_FALSE(instrumentDialog().form.visible());
  EXPECT_TRUE(f.main().form.enabled());
  EXPECT_EQ(startValue(2), "MelloGrP");
  EXPECT_EQ(program(2), 0);
  EXPECT_EQ(bankLsb(2), 18);
  EXPECT_TRUE(f.song().modified());
  EXPECT_EQ(f.midi->shortMessages(), startEffect(0, 0, 18, 0));
}

TEST_F(InstrumentDialogs, AnotherProgramAndItsVariation) {
  open(2);
  pick(38, 3);  // AcidBass, LSB 24 of program 38
  instrumentDialog().okButton.userClick();
  EXPECT_EQ(startValue(2), "AcidBass");
  EXPECT_EQ(program(2), 38);
  EXPECT_EQ(f.midi->shortMessages(), startEffect(0, 0, 24, 38));
  EXPECT_TRUE(f.ui.messages().empty());
}

// Opening the dialog starts from program 0, variation 1 again, whatever was
// chosen before: "Ok" without touching the table takes GrndPnoK.
TEST_F(InstrumentDialogs, OkWithoutTouchingTheTableTakesProgramZeroVariationOne) {
  open(2);
  pick(5, 4);
  instrumentDialog().okButton.userClick();
  open(2);
  EXPECT_EQ(table().row(), 1);
  EXPECT_EQ(table().col(), 2);
  instrumentDialog().okButton.userClick();
  EXPECT_EQ(startValue(2), "GrndPnoK");
  EXPECT_EQ(program(2), 0);
  EXPECT_EQ(bankLsb(2), 1);
}

TEST_F(InstrumentDialogs, OkOnAnEmptyCellIsRefused) {
  open(2);
  pick(0, 5);
  EXPECT_EQ(table().text(1, 6), "--------");
  instrumentDialog().okButton.userClick();
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].text, "you must select a valid instrument");
  EXPECT_EQ(f.ui.messages()[0].title, "error");
  EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
  EXPECT_TRUE(instrumentDialog().form.visible());
  EXPECT_FALSE(f.main().form.enabled());
  EXPECT_EQ(startValue(2), "GrandPno");
  EXPECT_FALSE(f.song().modified());
  EXPECT_TRUE(f.midi->shortMessages().empty());
  // The dialog goes on: another cell is accepted.
  pick(0, 4);
  instrumentDialog().okButton.userClick();
  EXPECT_EQ(startValue(2), "Dream");
}

TEST_F(InstrumentDialogs, ChoosingTheJazzKitKeepsTheDrumTracksBankLsb) {
  f.song().track[1].bankLsb = 3;
  open(1);
  drumDialog().okButton.userClick();  // nothing selected: nothing happens
  EXPECT_TRUE(drumDialog().form.visible());
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_TRUE(f.midi->shortMessages().empty());

  drumDialog().kitList.userSelect(6);
  EXPECT_EQ(drumDialog().kitList.items()[6].text, "jazz");
  drumDialog().okButton.userClick();
  EXPECT_FALSE(drumDialog().form.visible());
  EXPECT_TRUE(f.main().form.enabled());
  EXPECT_EQ(startValue(1), "jazz");
  EXPECT_EQ(program(1), 32);
  EXPECT_EQ(bankLsb(1), 3);
  EXPECT_TRUE(f.song().modified());
  EXPECT_EQ(f.midi->shortMessages(), startEffect(3, 32, 0, 0));
}

TEST_F(InstrumentDialogs, ADoubleClickChoosesTheKit) {
  open(1);
  drumDialog().kitList.userDoubleClick(7);
  EXPECT_FALSE(drumDialog().form.visible());
  EXPECT_EQ(startValue(1), "brush");
  EXPECT_EQ(program(1), 40);
  EXPECT_TRUE(f.song().modified());
  EXPECT_EQ(f.midi->shortMessages(), startEffect(0, 40, 0, 0));
}

TEST_F(InstrumentDialogs, PreviewAtOctaveFivePlaysKey72OnChannel16) {
  open(2);
  instrumentDialog().preview.userClick();
  instrumentDialog().octave.updown.userSetValue(5);
  EXPECT_EQ(instrumentDialog().octave.box.text(), "5");
  EXPECT_EQ(instrumentDialog().previewOctave(), 5);
  press(0, 2);
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x00BF, 0x1220BF, 0x00CF, 0x7E489F}));
  f.midi->clearRecords();
  release();
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x00489F}));

  // An empty cell plays nothing; its release still goes out.
  f.midi->clearRecords();
  press(0, 7);
  EXPECT_TRUE(f.midi->shortMessages().empty());
  release();
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x00489F}));

  // Without preview only the release is sent, at the default octave 3 here.
  instrumentDialog().preview.userClick();
  instrumentDialog().octave.updown.userSetValue(3);
  f.midi->clearRecords();
  table().userClick(2, 1);
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x00309F}));
}

TEST_F(InstrumentDialogs, TheOctaveFollowsThePreviewSwitchAndItsRange) {
  open(2);
  instruments::InstrumentDialog& d = instrumentDialog();
  EXPECT_FALSE(d.preview.checked());
  EXPECT_FALSE(d.octave.box.enabled());
  EXPECT_FALSE(d.octave.updown.enabled());
  EXPECT_EQ(d.octave.box.textColor(), toolkit::rgb(64, 64, 64));
  d.preview.userClick();
  EXPECT_TRUE(d.octave.box.enabled());
  EXPECT_TRUE(d.octave.updown.enabled());
  EXPECT_EQ(d.octave.box.textColor(), toolkit::rgb(255, 255, 255));

  EXPECT_EQ(d.octave.box.text(), "3");
  d.octave.box.userTypeText("7");
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].text, "Invalid value (1-6)");
  EXPECT_EQ(f.ui.messages()[0].title, "Quenzel");
  EXPECT_EQ(d.octave.box.text(), "3");
  EXPECT_EQ(d.previewOctave(), 3);
  d.octave.box.userTypeText("6");
  EXPECT_EQ(d.previewOctave(), 6);
  EXPECT_EQ(d.octave.updown.value(), 6);
  d.octave.updown.userStep(-1);
  EXPECT_EQ(d.octave.box.text(), "5");

  // The octave stays from one opening to the next.
  d.cancelButton.userClick();
  open(2);
  EXPECT_EQ(d.previewOctave(), 5);
}

class WithoutBankFiles : public InstrumentDialogs {
 protected:
  WithoutBankFiles() : InstrumentDialogs(noBanks()) {}
  static TrackerSetup noBanks() {
    TrackerSetup s;
    s.bankFiles = false;
    return s;
  }
  void SetUp() override { f.start(); }
};

TEST_F(WithoutBankFiles, StartUpGoesOnAndSaysWhichFilesAreMissing) {
  EXPECT_TRUE(f.tracker->initialised());
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].text, "Cannot read " + f.folder() +
                                         "/drumbank.ini: the drum kit list stays empty.\r\n"
                                         "Cannot read " +
                                         f.folder() + "/instrubank.ini: the instrument table stays empty.");
  EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Exclamation);
  EXPECT_EQ(drumDialog().kitList.count(), 0);
  f.choose("add instrument track");
  f.ui.clearMessages();
  open(2);
  EXPECT_EQ(table().text(1, 2), "--------");
  instrumentDialog().okButton.userClick();
  EXPECT_EQ(f.messageTexts(), std::vector<std::string>{"you must select a valid instrument"});
  EXPECT_EQ(startValue(2), "GrandPno");
}

class WithDamagedBankFiles : public InstrumentDialogs {
 protected:
  void SetUp() override {
    std::ofstream(f.folder() + "/drumbank.ini", std::ios::binary)
        << "room\r\n8\r\nrock\r\nsixteen\r\njazz\r\n32\r\n";
    std::ofstream(f.folder() + "/instrubank.ini", std::ios::binary)
        << "GrandPno,0,0\r\nBroken,0\r\nOther,0,1\r\n";
    f.start();
  }
};

class WithEmptyBankFiles : public InstrumentDialogs {
 protected:
  void SetUp() override {
    std::ofstream(f.folder() + "/drumbank.ini", std::ios::binary) << "";
    std::ofstream(f.folder() + "/instrubank.ini", std::ios::binary) << "\r\n";
    f.start();
  }
};

TEST_F(WithEmptyBankFiles, TheMessageSaysTheyHoldNothing) {
  EXPECT_EQ(f.messageTexts(),
            std::vector<std::string>{
                f.folder() + "/drumbank.ini holds no drum kits: the drum kit list stays empty.\r\n" +
                f.folder() + "/instrubank.ini holds no instruments: the instrument table stays empty."});
}

TEST_F(WithDamagedBankFiles, WhatCanBeReadIsOfferedAndTheRestCounted) {
  EXPECT_EQ(f.messageTexts(),
            std::vector<std::string>{
                f.folder() + "/drumbank.ini: 1 record could not be read and was left out.\r\n" + f.folder() +
                "/instrubank.ini: 1 record could not be read and was left out."});
  ASSERT_EQ(drumDialog().kitList.count(), 2);
  EXPECT_EQ(drumDialog().kitList.items()[1].text, "jazz");
  EXPECT_EQ(drumDialog().kitList.items()[1].data, 32);
  EXPECT_EQ(table().text(2, 1), "Other");
}

}  // namespace
}  // namespace qz::test
