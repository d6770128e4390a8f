// Importing the export of the largest song: 10 tracks of 10000 lines, every
// lane active, every note column in use. Timed apart: reading the file's
// bytes as MIDI, making the song of them, and the whole "Import .mid..."
// (read from disk, made, put in place and shown).
//   import_bench [FOLDER]   (default: the temporary folder)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TenTracks.h"
#include "common/Timing.h"
#include "midiimport/MidiFileReader.h"
#include "midiimport/SongFromMidi.h"

using qz::bench::millisecondsOf;
using qz::bench::report;

namespace {

constexpr int kRuns = 5;

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  const std::string file = (folder / "quenzel-import-bench.mid").string();

  qz::bench::TenTracks tracks;
  tracks.fillEveryNoteColumn();
  tracks.fillEveryLaneActive();
  qz::shell::MainWindow& w = tracks.window();
  tracks.ui.answerFileDialog(file);
  w.menus.exportSong->userChoose();
  const std::string bytes = bytesOf(file);
  std::printf("the export: %zu bytes\n", bytes.size());

  std::vector<double> reading, making, command;
  for (int run = 0; run < kRuns; ++run) {
    qz::midiimport::MidiReadResult read;
    reading.push_back(millisecondsOf([&] { read = qz::midiimport::readMidiFile(bytes); }));
    making.push_back(millisecondsOf([&] { qz::midiimport::songFromMidiFile(*read.file, {}); }));
    w.editor.markModified();
    tracks.ui.answerMessages({qz::toolkit::MsgResult::No});
    tracks.ui.answerFileDialog(file);
    command.push_back(millisecondsOf([&] { w.menus.importSong->userChoose(); }));
  }
  report("reading the file as MIDI (from memory)", reading);
  report("making the song of it", making);
  report("Import .mid... (disk, song, put in place)", command);
  // Each import asks the save question first; anything else went wrong.
  for (const auto& message : tracks.ui.messages()) {
    if (message.title != "Import") std::printf("unexpected message: %s\n", message.text.c_str());
  }
  std::printf("imported: %d tracks, %d lines\n", w.editor.trackCount(), w.editor.length());
  std::filesystem::remove(file);
  return 0;
}
