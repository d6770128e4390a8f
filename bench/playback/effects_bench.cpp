// Times the effect lane passes on a 10-track song of 10000 lines: a segment
// refresh across the whole song, showing a lane on each track, and showing
// every track's effect column from line 2. Prints the median and the slowest
// of several runs, in milliseconds.
#include <cstdio>
#include <vector>

#include "effects/Interpolation.h"
#include "common/TenTracks.h"
#include "common/Timing.h"
#include "shell/Tracker.h"
#include "views/SongDocument.h"

using qz::bench::millisecondsOf;
using qz::bench::report;

int main() {
  constexpr int kRuns = 7;
  std::vector<double> refresh, refreshHidden, show, showAll, add;
  for (int run = 0; run < kRuns; ++run) {
    qz::bench::TenTracks tracks;
    qz::shell::MainWindow& w = tracks.window();
    w.settings.length.box.setText("10000");
    w.settings.length.check();
    qz::editor::SongEditor& song = w.editor;
    if (song.length() != qz::song::kMaxLength || song.trackCount() != 10) {
      std::fprintf(stderr, "the song did not reach 10 tracks x 10000 lines\n");
      return 1;
    }

    // A new start value on line 1 with no other key: lines 1 to 10000.
    w.song.tracks.setCursor(1, qz::views::effectColumnOf(1));
    song.model.setLaneValue(1, qz::song::kVolume, 1, 3);
    refresh.push_back(millisecondsOf([&] { qz::effects::refreshShownLane(song, w.progress); }));
    song.model.setLaneValue(1, qz::song::kPan, 1, 3);
    refreshHidden.push_back(
        millisecondsOf([&] { qz::effects::refreshHiddenLane(song, qz::song::kPan, w.progress); }));

    show.push_back(millisecondsOf([&] { song.showCurrentEffectColumn(w.progress); }));
    showAll.push_back(millisecondsOf([&] {
      for (int t = 1; t <= song.trackCount(); ++t) {
        w.song.tracks.setCol(qz::views::effectColumnOf(t));
        song.showCurrentEffectColumn(w.progress);
      }
    }));

    // Every line after the first is new, as when a song file is read.
    {
      qz::editor::OpeningScope opening(song);
      w.song.resizeLines(qz::song::kMaxLength, w.progress);
    }
    add.push_back(millisecondsOf([&] { w.song.showNewEffectLines(w.progress); }));
  }
  report("refreshShownLane, shown lane, 10000 lines", refresh);
  report("refreshHiddenLane, hidden lane, 10000 lines", refreshHidden);
  report("showCurrentEffectColumn, one track x 10000 lines", show);
  report("showCurrentEffectColumn on each of 10 tracks x 10000 lines", showAll);
  report("showNewEffectLines, 10 tracks x 9999 lines", add);
  return 0;
}
