// File > "Export as .wav": the song rendered through the player into the
// synthesizer with a sine sound font written here; lines a line apart to the
// frame, the same bytes every time, Cancel and a bad sound font leaving no
// file behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SoundFontWriter.h"
#include "TrackerFixture.h"
#include "shell/Config.h"

namespace qz::test {
namespace {

using synth::test::TestFont;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every program of banks 0 and 128 plays a looped 441 Hz sine, so each
// track sounds whatever its instrument or kit.
std::vector<std::uint8_t> sineSoundFont() {
  TestFont font;
  font.samples.push_back(synth::test::sineSample(100, 100, 69));
  font.instruments.push_back({"sine", {{{{54, 1}}, {}, 0}}});
  for (int bank : {0, 128})
    for (int program = 0; program < 128; ++program)
      font.presets.push_back({"sine", bank, program, {{{}, {}, 0}}});
  return synth::test::writeSoundFont(font);
}

struct Wave {
  std::uint16_t channels = 0, bits = 0;
  std::uint32_t rate = 0, riffSize = 0, dataSize = 0;
  std::vector<std::int16_t> points;  // interleaved
  std::size_t frames() const { return points.size() / 2; }
};

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

Wave readWave(const std::string& bytes) {
  Wave w;
  EXPECT_GE(bytes.size(), 44u);
  if (bytes.size() < 44) return w;
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(bytes.substr(36, 4), "data");
  w.riffSize = le(bytes, 4, 4);
  w.channels = static_cast<std::uint16_t>(le(bytes, 22, 2));
  w.rate = le(bytes, 24, 4);
  w.bits = static_cast<std::uint16_t>(le(bytes, 34, 2));
  w.dataSize = le(bytes, 40, 4);
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
    w.points.push_back(static_cast<std::int16_t>(le(bytes, at, 2)));
  return w;
}

class WaveExport : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::uint8_t> font = sineSoundFont();
    std::ofstream(f.folder() + "/soundfont.sf2", std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
    f.start();
    f.ui.clearMessages();
    // Dry: no reverb or chorus tail between the notes.
    for (int lane : {song::kReverb, song::kChorus}) {
      f.main().song.effects.userClick(lane, 1);
      for (int line = 1; line <= f.song().length(); ++line) f.song().model.setLaneValue(1, lane, line, 0);
    }
  }
  void note(int line, int key = 69) { f.song().writeNote(1, 1, line, song::NoteEntry::note(0x99, key, 100)); }
  void stop(int line) { f.song().writeNote(1, 1, line, song::NoteEntry::stop()); }
  // Starts the export through the menu and its dialog.
  std::string startExport(const std::string& name = "song.wav") {
    const std::string path = f.folder() + "/" + name;
    f.ui.answerFileDialog(path);
    EXPECT_TRUE(f.choose("Export as .wav"));
    return path;
  }
  std::string exported(const std::string& name = "song.wav") {
    const std::string path = startExport(name);
    f.ui.pump();
    EXPECT_FALSE(f.tracker->waveExportCommand().running());
    EXPECT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
    return readFile(path);
  }
  TrackerFixture f;
};

// The first frame from `from` on whose left point rises above the silence.
std::size_t onsetFrom(const Wave& w, std::size_t from) {
  for (std::size_t i = from; i < w.frames(); ++i)
    if (std::abs(w.points[2 * i]) > 300) return i;
  return w.frames();
}

TEST_F(WaveExport, LinesSoundExactlyALineApart) {
  // 120 BPM at 4 lines per beat: 125 ms, 5512.5 frames, a line.
  const int lines[] = {1, 3, 6, 13};
  for (int line : lines) {
    note(line);
    stop(line + 1);
  }
  const Wave w = readWave(exported());
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 44100u);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.dataSize, w.points.size() * 2);
  EXPECT_EQ(w.riffSize, w.dataSize + 36);

  std::vector<std::size_t> onsets;
  std::size_t from = 0;
  for (std::size_t k = 0; k < std::size(lines); ++k) {
    onsets.push_back(onsetFrom(w, from));
    // Each note lasts a line; between notes the sound has stopped.
    from = onsets.back() + 5513 + 600;
    if (k + 1 < std::size(lines)) {
      const std::size_t quietFrom = from;
      const std::size_t quietTo = static_cast<std::size_t>((lines[k + 1] - 1) * 5512.5);
      for (std::size_t i = quietFrom; i < quietTo; ++i) ASSERT_LT(std::abs(w.points[2 * i]), 300) << i;
    }
  }
  for (std::size_t k = 0; k < std::size(lines); ++k) {
    // Line L is due (L - 1) lines after the first, floored to its frame.
    const auto expected = static_cast<std::size_t>((lines[k] - 1) * 125 * 441 / 10);
    EXPECT_EQ(onsets[k] - onsets[0], expected) << "line " << lines[k];
  }
  EXPECT_LT(onsets[0], 100u);  // the first line is the file's start (a 1 ms attack)
  // The song is 64 lines long: the file runs to the end of its last line
  // and stops once the sound has died away.
  EXPECT_GE(w.frames(), static_cast<std::size_t>(64 * 5512.5));
  EXPECT_LT(w.frames(), static_cast<std::size_t>(64 * 5512.5) + 44100);
}

TEST_F(WaveExport, TheLastLinesNotesRingOutAtMostFiveSeconds) {
  // A note that rings (release of 20 s) on the last line: released a line
  // later and heard until the file ends 5 s after that line.
  TestFont font;
  font.samples.push_back(synth::test::sineSample(100, 100, 69));
  font.instruments.push_back({"long", {{{{38, 5186}, {54, 1}}, {}, 0}}});
  font.presets.push_back({"long", 128, 0x19, {{{}, {}, 0}}});
  font.presets.push_back({"long", 128, 0, {{{}, {}, 0}}});
  const std::vector<std::uint8_t> bytes = synth::test::writeSoundFont(font);
  std::ofstream(f.folder() + "/soundfont.sf2", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  note(64);
  const Wave w = readWave(exported());
  const auto lastLine = static_cast<std::size_t>(63 * 5512.5);
  EXPECT_EQ(w.frames(), lastLine + 5 * 44100);
  EXPECT_GT(std::abs(w.points[2 * (w.frames() - 100)]) + std::abs(w.points[2 * (w.frames() - 125)]), 0);
}

TEST_F(WaveExport, TheSameSongGivesTheSameBytes) {
  for (int line = 1; line <= 16; line += 3) note(line, 60 + line);
  const std::string first = exported("a.wav");
  const std::string second = exported("b.wav");
  EXPECT_GT(first.size(), 44u + 16 * 5512 * 4);
  EXPECT_TRUE(first == second);
}

// Mute and solo are for listening: the file holds every track, as the MIDI
// export does, and rendering it moves no cursor.
TEST_F(WaveExport, AMutedTrackIsRenderedAndTheCursorStays) {
  for (int line = 1; line <= 16; line += 3) note(line, 60 + line);
  const std::string heard = exported("heard.wav");
  f.grid().setCursor(5, 1);
  ASSERT_TRUE(f.choose("Mute track"));
  ASSERT_TRUE(f.song().trackSwitches().muted(1));
  const std::string muted = exported("muted.wav");
  EXPECT_TRUE(heard == muted);
  EXPECT_EQ(f.song().cursorLine(), 5);
}

TEST_F(WaveExport, CancelLeavesNoFileAndTheEarlierOneAsItWas) {
  note(1);
  const std::string path = f.folder() + "/song.wav";
  std::ofstream(path, std::ios::binary) << "earlier";
  startExport();
  ASSERT_TRUE(f.tracker->waveExportCommand().running());
  ASSERT_TRUE(f.main().progress.form.visible());
  ASSERT_TRUE(f.main().progress.cancel.visible());
  EXPECT_FALSE(f.main().form.enabled());
  f.main().progress.cancel.userClick();
  f.ui.pump();
  EXPECT_FALSE(f.tracker->waveExportCommand().running());
  EXPECT_EQ(f.tracker->waveExportCommand().lastOutcome(), exports::WaveExportCommand::Outcome::Cancelled);
  EXPECT_EQ(readFile(path), "earlier");
  EXPECT_FALSE(std::filesystem::exists(storage::temporaryPathFor(path)));
  EXPECT_FALSE(f.main().progress.form.visible());
  EXPECT_TRUE(f.main().form.enabled());
  EXPECT_TRUE(f.ui.messages().empty());
  // The next operation's window offers no Cancel of its own.
  f.main().progress.begin("x", 1);
  EXPECT_FALSE(f.main().progress.cancel.visible());
  EXPECT_FALSE(f.main().progress.cancelRequested());
  f.main().progress.end();
}

TEST_F(WaveExport, ASoundFontThatCannotBeUsedIsNamedAndNoFileIsWritten) {
  const std::string notAFont = f.folder() + "/notes.sf2";
  std::ofstream(notAFont, std::ios::binary) << "RIFF\x04\0\0\0sfbk";
  struct Case {
    const char* name;
    std::string font;
  } cases[] = {{"missing", f.folder() + "/missing.sf2"}, {"not a sound font", notAFont}};
  for (const Case& c : cases) {
    ASSERT_TRUE(shell::writeSetting(f.configPath(), shell::kSoundFontKey, c.font));
    f.ui.clearMessages();
    const std::string path = startExport();
    f.ui.pump();
    ASSERT_EQ(f.ui.messages().size(), 1u) << c.name;
    EXPECT_NE(f.ui.messages()[0].text.find(c.font), std::string::npos)
        << c.name << ": " << f.ui.messages()[0].text;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(storage::temporaryPathFor(path))) << c.name;
    EXPECT_TRUE(f.main().form.enabled()) << c.name;
  }
  // The input line stays first, for earlier versions to read.
  EXPECT_EQ(f.readConfig().substr(0, 9), "input=0\r\n");
}

TEST_F(WaveExport, AFileThatCannotBeWrittenIsReported) {
  startExport("no-such-folder/song.wav");
  f.ui.pump();
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_NE(f.ui.messages()[0].text.find("no-such-folder/song.wav"), std::string::npos);
  EXPECT_TRUE(f.main().form.enabled());
}

}  // namespace
}  // namespace qz::test
