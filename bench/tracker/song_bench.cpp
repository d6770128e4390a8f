// Times the long song operations on a 10-track song at the longest length:
// the length change from 64 lines, the line numbering and the beat colours.
// Prints the median and the slowest of several runs, in milliseconds.
#include <cstdio>
#include <vector>

#include "common/TenTracks.h"
#include "common/Timing.h"
#include "shell/Tracker.h"
#include "views/SongDocument.h"

using qz::bench::millisecondsOf;
using qz::bench::report;

int main() {
  constexpr int kRuns = 7;
  std::vector<double> grow, numbering, beats, whole;
  for (int run = 0; run < kRuns; ++run) {
    qz::bench::TenTracks tracks;
    qz::shell::MainWindow& w = tracks.window();
    qz::editor::SongEditor& song = w.editor;

    // The song operations one by one, as the length field sets them off.
    grow.push_back(millisecondsOf([&] { w.song.resizeLines(qz::song::kMaxLength, w.progress); }));
    numbering.push_back(millisecondsOf([&] { w.song.numberLines(w.progress); }));
    beats.push_back(millisecondsOf([&] { w.song.showBeatColours(4, w.progress); }));

    // And the whole change as the user makes it: back to 64, then typed 10000.
    w.settings.length.box.setText("64");
    w.settings.length.check();
    whole.push_back(millisecondsOf([&] {
      w.settings.length.box.setText("10000");
      w.settings.length.check();
    }));
    if (song.length() != qz::song::kMaxLength || w.song.tracks.cols() != 91) {
      std::fprintf(stderr, "the song did not reach 10 tracks x 10000 lines\n");
      return 1;
    }
  }
  std::printf("10 tracks, 64 -> %d lines\n", qz::song::kMaxLength);
  report("length change (grid, tables, lanes)", grow);
  report("line numbering", numbering);
  report("beat colours", beats);
  report("whole length entry (incl. effect columns)", whole);
  return 0;
}
