// Renders a song file to sound natively as File > "Export as .wav" does in
// the program, for comparison with the Windows program's export of the same
// song and sound font under Wine:
//   render_wav SONG.qzn SOUNDFONT OUT.wav
// Exits 1, saying why, when the song does not open or the export fails.
#include <cstdio>
#include <string>

#include "TrackerFixture.h"
#include "shell/Config.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_wav SONG.qzn SOUNDFONT OUT.wav\n");
    return 2;
  }
  qz::test::TrackerFixture f;
  f.start();
  if (!qz::shell::writeSetting(f.configPath(), qz::shell::kSoundFontKey, argv[2])) {
    std::fprintf(stderr, "render_wav: cannot write %s\n", f.configPath().c_str());
    return 1;
  }
  f.ui.clearMessages();
  f.ui.answerFileDialog(argv[1]);
  f.choose("Open");
  f.ui.answerFileDialog(argv[3]);
  f.choose("Export as .wav");
  f.ui.pump();
  for (const std::string& text : f.messageTexts()) std::fprintf(stderr, "render_wav: %s\n", text.c_str());
  if (!f.messageTexts().empty() || f.tracker->waveExportCommand().running()) return 1;
  return f.tracker->waveExportCommand().lastOutcome() == qz::exports::WaveExportCommand::Outcome::Written ? 0
                                                                                                          : 1;
}
