// Saving and opening the largest song: 10 tracks of 10000 lines, every note
// column in use on every line, every lane keyed every 16 lines. Beside each,
// plain buffered file calls writing and reading the same number of bytes.
// Built natively and for Windows (run under Wine by wine_bench.sh).
//   files_bench [FOLDER [--keep]]   (default: the temporary folder; --keep
//   leaves the song there as quenzel-bench.qzn)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/PlainFiles.h"
#include "common/TenTracks.h"
#include "common/Timing.h"
#include "storage/FileSystem.h"
#include "files/SongFileIo.h"
#include "files/SongWriter.h"

using qz::bench::millisecondsOf;
using qz::bench::plainRead;
using qz::bench::plainWrite;
using qz::bench::report;

namespace {

constexpr int kRuns = 5;

// Every lane of every track holds a value on every line, a key value every
// 16 lines.
void fillLanes(qz::bench::TenTracks& tracks) {
  qz::editor::SongEditor& song = tracks.window().editor;
  for (int t = 1; t <= song.trackCount(); ++t) {
    for (int e = 1; e <= qz::song::kLaneCount; ++e) {
      for (int l = 1; l <= song.length(); ++l) {
        song.model.setLaneValue(t, e, l, (l / 16 * 7 + e + t) % 128);
        song.model.setLaneKey(t, e, l, (l - 1) % 16 == 0);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  const std::string song = (folder / "quenzel-bench.qzn").string();
  const std::string plain = (folder / "quenzel-bench.plain").string();

  qz::bench::TenTracks source;
  source.fillEveryNoteColumn();
  fillLanes(source);
  std::vector<double> save, format, write, writeFlushed, open, read, readOnly;
  for (int run = 0; run < kRuns; ++run) {
    source.ui.answerFileDialog(song);
    save.push_back(millisecondsOf([&] { source.window().menus.saveAs->userChoose(); }));
  }
  if (!source.ui.messages().empty()) {
    std::fprintf(stderr, "saving failed: %s\n", source.ui.messages()[0].text.c_str());
    return 1;
  }
  const std::size_t bytes = static_cast<std::size_t>(std::filesystem::file_size(song));

  for (int run = 0; run < kRuns; ++run) {
    format.push_back(millisecondsOf([&] {
      qz::files::writeSong([](std::string_view) { return true; }, source.window().editor.model, nullptr);
    }));
    write.push_back(plainWrite(plain, bytes, false));
    writeFlushed.push_back(plainWrite(plain, bytes, true));
    read.push_back(plainRead(plain));
    readOnly.push_back(millisecondsOf([&] {
      if (qz::files::openSongFile(song).outcome != qz::files::ReadResult::Outcome::Read) std::abort();
    }));
    qz::bench::TenTracks target;
    target.window().editor.clearModified();
    target.ui.answerFileDialog(song);
    open.push_back(millisecondsOf([&] { target.window().menus.open->userChoose(); }));
    if (!target.ui.messages().empty() || target.window().editor.length() != qz::song::kMaxLength) {
      std::fprintf(stderr, "opening failed\n");
      return 1;
    }
  }
  std::remove(plain.c_str());
  if (argc < 3 || std::string(argv[2]) != "--keep") std::remove(song.c_str());

  std::printf(
      "10 tracks x %d lines, every note column, every lane keyed every 16 lines: %.1f MB (%zu bytes)\n",
      qz::song::kMaxLength, static_cast<double>(bytes) / (1 << 20), bytes);
  report("Save as (write, flush to disk, replace)", save);
  report("  of which formatting the items", format);
  report("plain buffered write of the same bytes", write);
  report("  the same, flushed to disk", writeFlushed);
  report("Open (read, check, put in place, show)", open);
  report("  of which reading and checking the file", readOnly);
  report("plain buffered read of the same bytes", read);
  return 0;
}
