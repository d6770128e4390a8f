#include <gtest/gtest.h>

#include "MidiRecords.h"
#include "TrackerFixture.h"

namespace qz::test {
namespace {

// What choosing an output device sends when no note is pending: the reset
// of channels 0 to 14, the XG setup, every track's bank and program, and the
// three effect types of the selectors' first entries.
std::vector<Sent> deviceSetupForDrumTrackOnly() {
  std::vector<Sent> expected;
  for (int c = 0; c < 15; ++c) append(expected, resetOf(c));
  expected.push_back(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}));
  expected.push_back(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x58, 0x40, 0xF7}));
  expected.push_back(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x59, 0x40, 0xF7}));
  expected.push_back(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7}));
  // The drum track, channel 9: bank 127, LSB 0, program 0, key 48 released.
  append(expected, {0x7F00B9, 0x0020B9, 0x00C9, 0x003099});
  expected.push_back(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x00, 0xF7}));
  expected.push_back(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 0x41, 0x00, 0xF7}));
  expected.push_back(longMsg({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x05, 0x00, 0xF7}));
  return expected;
}

TEST(DeviceReset, StartUpResetsSetsUpXgAndSendsTheInstruments) {
  TrackerFixture f;
  f.start();
  EXPECT_EQ(sentInOrder(*f.midi), deviceSetupForDrumTrackOnly());
  // Nothing the user did: the empty song is not marked modified.
  EXPECT_FALSE(f.song().modified());
  EXPECT_EQ(f.main().reverb.selected(), 0);
  EXPECT_EQ(f.main().chorus.items()[0].text, "Chorus 1");
  EXPECT_EQ(f.main().variation.items()[0].text, "Delay LCR");
}

TEST(DeviceReset, ChoosingTheMarkedEntryAgainResendsEverything) {
  TrackerFixture f;
  f.start();
  f.midi->clearRecords();
  ASSERT_TRUE(f.main().menus.outputDeviceItems[0]->userChoose());
  EXPECT_EQ(sentInOrder(*f.midi), deviceSetupForDrumTrackOnly());
  EXPECT_TRUE(f.main().menus.outputDeviceItems[0]->checked());
}

TEST(DeviceReset, InstrumentTracksAreSentOnTheirChannelsWithTheirBankAndProgram) {
  TrackerFixture f;
  f.start();
  f.choose("add instrument track");
  f.song().track[2].bankLsb = 18;
  f.song().model.setLaneValue(2, song::kInstrument, 1, 100);
  f.midi->clearRecords();
  f.main().menus.outputDeviceItems[1]->userChoose();
  std::vector<Sent> sent = sentInOrder(*f.midi);
  // After 165 resets and 4 setup messages: drum track, then track 2 on channel 0.
  std::vector<Sent> instruments(sent.begin() + 169, sent.begin() + 177);
  std::vector<Sent> expected;
  append(expected, {0x7F00B9, 0x0020B9, 0x00C9, 0x003099, 0x0000B0, 0x1220B0, 0x64C0, 0x003090});
  EXPECT_EQ(instruments, expected);
}

TEST(DeviceReset, SelectorsReturnToTheirFirstEntriesAndChannel15IsLeftAlone) {
  TrackerFixture f;
  f.start();
  f.main().reverb.userSelect(10);
  f.main().variation.userSelect(16);
  f.midi->clearRecords();
  f.main().menus.outputDeviceItems[1]->userChoose();
  EXPECT_EQ(f.main().reverb.selected(), 0);
  EXPECT_EQ(f.main().chorus.selected(), 0);
  EXPECT_EQ(f.main().variation.selected(), 0);
  for (std::uint32_t m : f.midi->shortMessages()) EXPECT_NE(m & 0xF, 0xFu) << std::hex << m;
}

TEST(DeviceReset, FailingXgSetupIsReportedAndTheProcedureGoesOn) {
  TrackerFixture f;
  f.start();
  f.midi->failLongStep(midi::LongStep::Prepare, 7);
  f.ui.clearMessages();
  f.midi->clearRecords();
  f.main().menus.outputDeviceItems[0]->userChoose();
  // Four setup messages and three effect types, each reported once.
  EXPECT_EQ(f.ui.messages().size(), 7u);
  EXPECT_EQ(f.ui.messages()[0].text, "Error in preparing header\r\n" + f.midi->errorText(7));
  // The instruments still went out after the failed setup.
  EXPECT_EQ(f.midi->shortMessages().size(), 165u + 4u);
  EXPECT_FALSE(f.ui.quitRequested());
}

}  // namespace
}  // namespace qz::test

namespace qz::test {
namespace {

TEST(TrackSounds, AddingAnInstrumentTrackSendsEveryTracksSound) {
  TrackerFixture f;
  f.start();
  f.midi->clearRecords();
  f.choose("add instrument track");
  EXPECT_EQ(f.midi->shortMessages(), (std::vector<std::uint32_t>{0x7F00B9, 0x0020B9, 0x00C9, 0x003099,
                                                                 0x0000B0, 0x0020B0, 0x00C0, 0x003090}));
  // Refused at the limit, the tracks' sounds are still sent again.
  for (int t = 3; t <= 10; ++t) f.choose("add instrument track");
  f.midi->clearRecords();
  f.choose("add instrument track");
  EXPECT_EQ(f.messageTexts().back(), "You can't add more intrument tracks");
  EXPECT_EQ(f.midi->shortMessages().size(), 40u);
}

}  // namespace
}  // namespace qz::test
