// Prints "Export as .wav" beside `fluidsynth -F` rendering the same song
// exported as a MIDI file with the same sound font, in one run; never fails.
// Usage:
//   wave_export_bench [SOUNDFONT] [EXAMPLE_SONG]
// The songs: the example song, and ten tracks of 2000 lines with every note
// column in use. Both times include loading the sound font.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/TenTracks.h"
#include "shell/Config.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void fillTwoThousandLines(qz::bench::TenTracks& t) {
  qz::shell::MainWindow& w = t.window();
  qz::editor::SongEditor& song = w.editor;
  w.settings.length.box.setText("2000");
  w.settings.length.check();
  for (int track = 1; track <= song.trackCount(); ++track) {
    const int channel = song.track[static_cast<std::size_t>(track)].channel;
    for (int k = 1; k <= qz::song::kNoteColumns; ++k) {
      for (int l = 1; l <= song.length(); ++l) {
        if (l % 4 == 3) {
          song.writeStop(track, k, l);
        } else if (l % 4 == 1) {
          song.writeNote(
              track, k, l,
              qz::song::NoteEntry::note(0x90 | channel, 36 + (l + k * 5) % 48, 40 + (l * 3 + track) % 88));
        }
      }
    }
  }
}

void compare(const char* name, qz::bench::TenTracks& t, const std::string& soundFont,
             const std::string& folder) {
  const std::string mid = folder + "/bench.mid", ours = folder + "/ours.wav", theirs = folder + "/theirs.wav";
  if (!t.tracker.exportCommand().exportTo(mid)) {
    std::printf("%s: the MIDI export failed\n", name);
    return;
  }
  qz::exports::WaveExportCommand& wave = t.tracker.waveExportCommand();
  const Clock::time_point start = Clock::now();
  if (!wave.start(ours)) {
    std::printf("%s: %s\n", name,
                t.ui.messages().empty() ? "no export" : t.ui.messages().back().text.c_str());
    return;
  }
  // The render goes a slice per pass of the program's loop, as in the program.
  while (wave.running()) t.tracker.run();
  const double oursSeconds = secondsSince(start);
  const double audio =
      static_cast<double>(std::filesystem::file_size(ours) - 44) / 4.0 / qz::exports::kRenderRate;
  std::printf("%-34s %7.1f s of sound  Export as .wav %6.2f s", name, audio, oursSeconds);
  if (std::system("command -v fluidsynth >/dev/null 2>&1") != 0) {
    std::printf("  (fluidsynth not installed)\n");
    return;
  }
  const std::string command = "fluidsynth -ni -q -F " + theirs + " -r 44100 -T wav -O s16 " + soundFont +
                              " " + mid + " >/dev/null 2>&1";
  const Clock::time_point fluidStart = Clock::now();
  const int status = std::system(command.c_str());
  const double theirsSeconds = secondsSince(fluidStart);
  std::printf("  fluidsynth -F %6.2f s (exit %d)  ratio %.2f\n", theirsSeconds, status,
              theirsSeconds / oursSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string soundFont = argc > 1 ? argv[1] : "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  const std::string example = argc > 2 ? argv[2] : QZ_EXAMPLE_SONG;
  if (!std::filesystem::exists(soundFont)) {
    std::printf("%s: not found, nothing measured\n", soundFont.c_str());
    return 0;
  }
  const std::string folder = (std::filesystem::temp_directory_path() / "quenzel-wave-bench").string();
  std::filesystem::create_directories(folder);
  std::printf("sound font %s; fluidsynth ratio = its time / ours (above 1: ours faster)\n",
              soundFont.c_str());
  {
    qz::bench::TenTracks t;
    qz::shell::writeSetting(t.ui.programFile("mtconfig.ini"), qz::shell::kSoundFontKey, soundFont);
    t.window().editor.clearModified();
    t.ui.answerFileDialog(example);
    t.window().menus.open->userChoose();
    compare("example song", t, soundFont, folder);
  }
  {
    qz::bench::TenTracks t;
    qz::shell::writeSetting(t.ui.programFile("mtconfig.ini"), qz::shell::kSoundFontKey, soundFont);
    fillTwoThousandLines(t);
    compare("10 tracks, 2000 lines, all columns", t, soundFont, folder);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
