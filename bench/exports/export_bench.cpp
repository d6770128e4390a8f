// Exporting the largest song as a Standard MIDI File: 10 tracks of 10000
// lines, every lane active, every note column in use on every line. Beside
// it, plain buffered file calls writing the same number of bytes. Then the
// block commands on that song: a paste of a 16-line block across a track's
// eight note columns, and a transposition of a whole track.
//   export_bench [FOLDER]   (default: the temporary folder)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/PlainFiles.h"
#include "common/TenTracks.h"
#include "common/Timing.h"
#include "exports/MidiFileWriter.h"
#include "storage/FileSystem.h"

using qz::bench::millisecondsOf;
using qz::bench::plainWrite;
using qz::bench::report;

namespace {

constexpr int kRuns = 5;

// A drag from one cell to another, as the user selects a block.
void select(qz::toolkit::Grid& grid, int line, int column, int toLine, int toColumn) {
  grid.userMouseDown(line, column);
  grid.userDragTo(toLine, toColumn);
  grid.userMouseUpAndClick(qz::toolkit::Grid::kLeftButton, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  const std::string file = (folder / "quenzel-bench.mid").string();
  const std::string plain = (folder / "quenzel-bench.plain").string();

  qz::bench::TenTracks source;
  source.fillEveryNoteColumn();
  source.fillEveryLaneActive();
  qz::shell::MainWindow& w = source.window();
  std::vector<double> exportTimes, format, write, writeFlushed, paste, transpose;
  for (int run = 0; run < kRuns; ++run) {
    source.ui.answerFileDialog(file);
    exportTimes.push_back(millisecondsOf([&] { w.menus.exportSong->userChoose(); }));
  }
  if (!source.ui.messages().empty()) {
    std::fprintf(stderr, "exporting failed: %s\n", source.ui.messages()[0].text.c_str());
    return 1;
  }
  const std::size_t bytes = static_cast<std::size_t>(std::filesystem::file_size(file));
  const qz::exports::ExportSettings settings = source.tracker.exportCommand().currentSettings();
  for (int run = 0; run < kRuns; ++run) {
    format.push_back(millisecondsOf([&] {
      qz::exports::writeMidiFile([](std::string_view) { return true; }, w.editor.model, settings, nullptr);
    }));
    write.push_back(plainWrite(plain, bytes, false));
    writeFlushed.push_back(plainWrite(plain, bytes, true));
  }
  std::remove(plain.c_str());
  std::remove(file.c_str());

  // Track 2's eight note columns, lines 101 to 116, pasted further down.
  qz::toolkit::Grid& grid = w.song.tracks;
  select(grid, 101, 10, 116, 17);
  w.menus.copy->userChoose();
  for (int run = 0; run < kRuns; ++run) {
    grid.setCursor(2000 + 100 * run, 10);
    paste.push_back(millisecondsOf([&] { w.menus.paste->userChoose(); }));
  }
  // Track 3, all 10000 lines of its eight note columns, one semitone up.
  for (int run = 0; run < kRuns; ++run) {
    select(grid, 1, 19, qz::song::kMaxLength, 26);
    source.ui.answerInput(run % 2 ? "-1" : "1");
    transpose.push_back(millisecondsOf([&] { w.menus.transpose->userChoose(); }));
  }
  if (!source.ui.messages().empty()) {
    std::fprintf(stderr, "editing failed: %s\n", source.ui.messages()[0].text.c_str());
    return 1;
  }

  std::printf("10 tracks x %d lines, every lane active, every note column in use: %.1f MB (%zu bytes)\n",
              qz::song::kMaxLength, static_cast<double>(bytes) / (1 << 20), bytes);
  report("Export as .mid (build, write, flush to disk, replace)", exportTimes);
  report("  of which building the chunks", format);
  report("plain buffered write of the same bytes", write);
  report("  the same, flushed to disk", writeFlushed);
  report("paste of a 16-line block, 8 note columns", paste);
  report("transpose of a whole 10000-line track, 8 columns", transpose);
  return 0;
}
