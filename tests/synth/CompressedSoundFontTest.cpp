// SF3: a sound font whose sample is an Ogg Vorbis stream, encoded by
// oggenc (Debian's vorbis-tools) from a sine the test writes, decoded at
// load and played like any other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Signal.h"
#include "SoundFontWriter.h"

namespace qz::synth::test {
namespace {

// A mono 16-bit WAV file of `points` at 44.1 kHz.
void writeWav(const std::vector<std::int16_t>& points, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  std::uint32_t data = static_cast<std::uint32_t>(points.size() * 2);
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  put(36 + data, 4);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4), put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2), put(16, 2);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  for (std::int16_t p : points) put(static_cast<std::uint16_t>(p), 2);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(CompressedSoundFont, DecodesVorbisSamplesAndPlaysThemLooped) {
  if (std::system("command -v oggenc >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "oggenc is not installed (scripts/install-deps.sh installs vorbis-tools)";
  TestSample sine = sineSample(100, 100, 69);
  std::string wav = testing::TempDir() + "synth_sine.wav", ogg = testing::TempDir() + "synth_sine.ogg";
  writeWav(sine.points, wav);
  ASSERT_EQ(std::system(("oggenc -Q -q 6 -o " + ogg + " " + wav).c_str()), 0);
  std::ifstream in(ogg, std::ios::binary);
  sine.vorbis.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  ASSERT_FALSE(sine.vorbis.empty());

  TestFont font;
  font.samples.push_back(sine);
  font.instruments.push_back({"sine", {{{{54, 1}}, {}, 0}}});
  font.presets.push_back({"sine", 0, 0, {{{}, {}, 0}}});
  std::vector<std::uint8_t> bytes = writeSoundFont(font);
  Synthesizer synth(kRate);
  LoadResult result = synth.loadSoundFont(bytes.data(), bytes.size());
  ASSERT_TRUE(result.ok()) << result.problem();
  const Sample& decoded = synth.soundFont()->samples.at(0);
  EXPECT_EQ(decoded.end - decoded.start, 10000u) << "every point decoded, no more";
  EXPECT_EQ(decoded.loopEnd - decoded.loopStart, 10000u) << "the loop placed on the decoded points";

  synth.applyMessage(0xB0, 91, 0);
  synth.applyMessage(0xB0, 93, 0);
  synth.applyMessage(0x90, 81, 127);
  Stereo out = render(synth, 1.2);
  EXPECT_NEAR(cents(frequency(out.left, 0.2, 1.2), 882.0), 0.0, 1.0);
  EXPECT_NEAR(decibels(rms(out.left, 0.9, 1.2) / rms(out.left, 0.05, 0.2)), 0.0, 0.5)
      << "looped past the sample's end";
}

}  // namespace
}  // namespace qz::synth::test
