#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "SoundFontWriter.h"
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
  EXPECT_EQ(entries[2]->caption(), "Synth && B");
  int visible = 0;
  for (toolkit::MenuItem* e : entries) visible += e->visible() ? 1 : 0;
  EXPECT_EQ(visible, 3);
  EXPECT_TRUE(f.main().menus.builtInSynthesizer->visible());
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

// Every program of bank 0 and of the drum bank plays a looped sine.
void writeSineFont(const std::string& path) {
  synth::test::TestFont font;
  font.samples.push_back(synth::test::sineSample(100, 100, 69));
  font.instruments.push_back({"sine", {{{{54, 1}}, {}, 0}}});
  for (int bank : {0, 128})
    for (int program = 0; program < 128; ++program)
      font.presets.push_back({"sine", bank, program, {{{}, {}, 0}}});
  const std::vector<std::uint8_t> bytes = synth::test::writeSoundFont(font);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The loudest point the synthesizer played so far.
int loudest(const sound::MemoryWaveOutput& out) {
  int peak = 0;
  for (std::int16_t p : out.played()) peak = std::max(peak, std::abs(static_cast<int>(p)));
  return peak;
}

// A note on line 1 played for 400 ms of the clock, the sound output taking
// what the synthesizer renders as it goes: the loudest point played.
int loudestOfANotePlayed(TrackerFixture& f) {
  f.song().writeNote(1, 1, 1, song::NoteEntry::note(0x99, 69, 120));
  f.main().playButton.userPress();
  for (int ms = 0; ms < 400; ms += 5) {
    f.midi->advance(5);
    f.ui.pump();
    f.sound.play(1);
  }
  return loudest(f.sound);
}

TEST(OutputDevices, WithoutAnyMidiOutputTheBuiltInSynthesizerPlaysFromTheStart) {
  TrackerSetup setup;
  setup.outputs = {};
  TrackerFixture f(setup);
  writeSineFont(f.folder() + "/soundfont.sf2");
  f.start();
  EXPECT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
  EXPECT_FALSE(f.ui.quitRequested());
  EXPECT_TRUE(f.main().menus.builtInSynthesizer->checked());
  EXPECT_FALSE(f.main().menus.outputDeviceItems[0]->checked());
  ASSERT_TRUE(f.sound.isOpen());
  f.sound.play(20);
  EXPECT_LT(loudest(f.sound), 50);  // nothing played yet

  EXPECT_GT(loudestOfANotePlayed(f), 1000);
}

TEST(OutputDevices, TheBuiltInSynthesizerIsAlwaysThereAfterTheDevices) {
  TrackerSetup setup;
  setup.outputs = {"Synth A", "Synth B"};
  TrackerFixture f(setup);
  writeSineFont(f.folder() + "/soundfont.sf2");
  f.start();
  toolkit::MenuItem& builtIn = *f.main().menus.builtInSynthesizer;
  EXPECT_EQ(builtIn.caption(), "Built-in synthesizer");
  EXPECT_TRUE(builtIn.visible());
  EXPECT_FALSE(builtIn.checked());
  EXPECT_FALSE(f.sound.isOpen());
  EXPECT_TRUE(builtIn.userChoose());
  EXPECT_TRUE(builtIn.checked());
  EXPECT_FALSE(f.main().menus.outputDeviceItems[0]->checked());
  EXPECT_TRUE(f.sound.isOpen());
  EXPECT_EQ(f.midi->outputHandle(midi::kDefaultOutput), 0u);
  EXPECT_TRUE(f.ui.messages().empty());
  // Back to a device: the sound card is let go.
  EXPECT_TRUE(f.main().menus.outputDeviceItems[2]->userChoose());
  EXPECT_FALSE(builtIn.checked());
  EXPECT_FALSE(f.sound.isOpen());
  EXPECT_NE(f.midi->outputHandle(1), 0u);
}

TEST(OutputDevices, WithoutSoundOutputOneMessageSaysSoAndPlaybackGoesOn) {
  TrackerSetup setup;
  setup.outputs = {};
  TrackerFixture f(setup);
  writeSineFont(f.folder() + "/soundfont.sf2");
  f.sound.setOpenFails("no sound card");
  f.start();
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_NE(f.ui.messages()[0].text.find("no sound card"), std::string::npos);
  EXPECT_FALSE(f.ui.quitRequested());
  // Chosen again: no second message.
  f.main().menus.builtInSynthesizer->userChoose();
  EXPECT_EQ(f.ui.messages().size(), 1u);
  f.main().playButton.userPress();
  f.midi->advance(125 * 3 + 1);
  f.ui.pump();
  EXPECT_EQ(f.tracker->player().line(), 4);
}

TEST(OutputDevices, TheSoundFontChosenIsRememberedAndABadOneLeavesTheOneInUse) {
  TrackerSetup setup;
  setup.outputs = {};
  TrackerFixture f(setup);
  f.start();
  // Nothing beside the program: the message names the file it looked for.
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_NE(f.ui.messages()[0].text.find(f.folder() + "/soundfont.sf2"), std::string::npos);
  f.ui.clearMessages();

  const std::string chosen = f.folder() + "/sine.sf2";
  writeSineFont(chosen);
  f.ui.answerFileDialog(chosen);
  ASSERT_TRUE(f.choose("SoundFont..."));
  EXPECT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
  EXPECT_EQ(f.readConfig(), "input=0\r\nsoundfont=" + chosen + "\r\n");

  const std::string bad = f.folder() + "/bad.sf2";
  std::ofstream(bad, std::ios::binary) << "RIFF\x10\0\0\0sfbkLIST";
  f.ui.answerFileDialog(bad);
  ASSERT_TRUE(f.choose("SoundFont..."));
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_NE(f.ui.messages()[0].text.find(bad), std::string::npos);
  EXPECT_NE(f.ui.messages()[0].text.find("The sound font in use stays."), std::string::npos);
  EXPECT_EQ(f.readConfig(), "input=0\r\nsoundfont=" + chosen + "\r\n");

  // The one in use still plays.
  EXPECT_GT(loudestOfANotePlayed(f), 1000);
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
