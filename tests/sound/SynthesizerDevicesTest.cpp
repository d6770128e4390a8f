// The built-in synthesizer behind the MIDI interface: the system's devices
// still there, messages placed at the frames of their due times whatever
// the block size, the latency, and silence without a sound card.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SoundFontWriter.h"
#include "midi/OutputPort.h"
#include "midi/memory/MemoryMidiSystem.h"
#include "sound/SynthesizerDevices.h"
#include "sound/memory/MemoryWaveOutput.h"

namespace qz::sound {
namespace {

std::string writeSineFont() {
  synth::test::TestFont font;
  font.samples.push_back(synth::test::sineSample(100, 100, 69));
  font.instruments.push_back({"sine", {{{{54, 1}}, {}, 0}}});
  font.presets.push_back({"sine", 0, 0, {{{}, {}, 0}}});
  const std::vector<std::uint8_t> bytes = synth::test::writeSoundFont(font);
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("quenzel-sine-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
        std::to_string(reinterpret_cast<std::uintptr_t>(&font)) + ".sf2"))
          .string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

struct Rig {
  explicit Rig(std::size_t blockFrames) : devices(midi, &sound, blockFrames) {
    font = writeSineFont();
    synth::LoadResult loaded = devices.loadSoundFont(font);
    EXPECT_TRUE(loaded.ok()) << loaded.problem();
  }
  ~Rig() { std::remove(font.c_str()); }
  // The sound card keeps time with the clock: by `now` it has asked for
  // the blocks queued at the start and one more per block played since.
  void playUntil(std::uint32_t now) {
    const std::uint64_t played = static_cast<std::uint64_t>(now - start) * kSynthesizerRate / 1000;
    const auto wanted = static_cast<int>(kQueuedBlocks + played / sound.blockFrames());
    const auto have = static_cast<int>(sound.played().size() / 2 / sound.blockFrames());
    if (wanted > have) sound.play(wanted - have);
  }
  std::size_t onsetFrom(std::size_t from) const {
    const auto& p = sound.played();
    for (std::size_t i = from; 2 * i < p.size(); ++i)
      if (std::abs(p[2 * i]) > 300) return i;
    return p.size() / 2;
  }

  midi::MemoryMidiSystem midi{{"Synth A"}};
  MemoryWaveOutput sound;
  SynthesizerDevices devices;
  std::string font;
  std::uint32_t start = 1000;
};

TEST(SynthesizerDevices, ComesAfterTheSystemsDevicesWhichStillWork) {
  midi::MemoryMidiSystem midi({"Synth A", "Synth B"});
  MemoryWaveOutput sound;
  SynthesizerDevices devices(midi, &sound);
  EXPECT_EQ(devices.outputCount(), 3);
  EXPECT_EQ(devices.builtInDevice(), 2);
  EXPECT_EQ(devices.outputName(1), "Synth B");
  EXPECT_EQ(devices.outputName(2), "Built-in synthesizer");
  midi::OutputPort port(devices);
  ASSERT_TRUE(port.open(1));
  port.send(midi::ShortMessage::fromPacked(0x403C90));
  EXPECT_EQ(midi.shortMessages(), std::vector<std::uint32_t>{0x403C90});
  EXPECT_EQ(sound.opens(), 0);
  ASSERT_TRUE(port.open(2));
  EXPECT_TRUE(sound.isOpen());
  port.send(midi::ShortMessage::fromPacked(0x403C90));
  EXPECT_EQ(midi.shortMessages().size(), 1u);  // the synthesizer took it
  port.close();
  EXPECT_FALSE(sound.isOpen());
}

// Lines sent a little late, each at its due time: their notes sound exactly
// a line apart (to the frame) for every block size, within 40 ms of due.
TEST(SynthesizerDevices, MessagesSoundAtTheFramesOfTheirDueTimes) {
  for (std::size_t blockFrames : {64u, 256u, 1000u}) {
    Rig rig(blockFrames);
    rig.midi.setTime(rig.start);
    midi::OutputPort port(rig.devices);
    ASSERT_TRUE(port.open(rig.devices.builtInDevice()));
    port.send(midi::ShortMessage::fromPacked(0x005BB0));  // dry
    port.send(midi::ShortMessage::fromPacked(0x005DB0));
    rig.playUntil(rig.start);
    const std::uint32_t lines[] = {0, 3, 4, 9};
    for (std::uint32_t line : lines) {
      const std::uint32_t due = rig.start + 20 + 125 * line;
      rig.playUntil(due);
      rig.midi.setTime(due + 2);  // the loop comes round a little after
      rig.playUntil(due + 2);
      port.setDue(due);
      port.send(midi::ShortMessage::fromPacked(0x644590));  // note 69 on
      port.setDue(std::nullopt);
      rig.midi.setTime(due + 100);
      rig.playUntil(due + 100);
      port.send(midi::ShortMessage::fromPacked(0x004590));  // off, sent at once
    }
    rig.playUntil(rig.start + 20 + 125 * 12);
    std::vector<std::size_t> onsets;
    std::size_t from = 0;
    for (std::size_t k = 0; k < std::size(lines); ++k) {
      onsets.push_back(rig.onsetFrom(from));
      from = onsets.back() + 100 * 441 / 10 + 600;
    }
    const std::size_t firstDue = 20 * 441 / 10;
    for (std::size_t k = 0; k < std::size(lines); ++k) {
      const std::size_t dueFrame = (20 + 125 * lines[k]) * 441 / 10;
      EXPECT_EQ(onsets[k] - onsets[0], dueFrame - firstDue) << blockFrames << " frames, line " << lines[k];
    }
    EXPECT_GE(onsets[0], firstDue + rig.devices.latencyFrames()) << blockFrames;
    // Within 40 ms of due for the small blocks the program uses (a 1 ms attack aside).
    if (blockFrames <= kDefaultBlockFrames) {
      EXPECT_LE(onsets[0] - firstDue, 40u * 441 / 10 + 100) << blockFrames;
    }
  }
}

TEST(SynthesizerDevices, WithoutASoundCardItSaysWhyAndTakesMessagesSilently) {
  midi::MemoryMidiSystem midi(std::vector<std::string>{});
  MemoryWaveOutput sound;
  sound.setOpenFails("no driver");
  SynthesizerDevices devices(midi, &sound);
  midi::OutputPort port(devices);
  ASSERT_TRUE(port.open(devices.builtInDevice()));
  EXPECT_EQ(devices.soundProblem(), "no driver");
  port.send(midi::ShortMessage::fromPacked(0x644590));
  port.sendLongMessage({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
  port.reset();
  EXPECT_TRUE(sound.played().empty());
}

TEST(SynthesizerDevices, ABadSoundFontLeavesTheOneInUse) {
  Rig rig(256);
  const std::string bad = rig.font + ".bad";
  std::ofstream(bad, std::ios::binary) << "RIFF";
  synth::LoadResult result = rig.devices.loadSoundFont(bad);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(rig.devices.soundFontPath(), rig.font);
  std::remove(bad.c_str());
}

}  // namespace
}  // namespace qz::sound
