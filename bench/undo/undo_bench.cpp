// Undo and redo of a whole-track transposition on the 10-track song of
// 10000 lines with every note column in use, through the Edit menu as the
// user chooses them; then what the history keeps after 500 typical steps
// (notes recorded, stops, effect values typed, block pastes,
// velocities and transpositions of short blocks, tempo changes).
#include <cstdio>
#include <string>
#include <vector>

#include "common/TenTracks.h"
#include "common/Timing.h"
#include "shell/Tracker.h"
#include "texts/Texts.h"
#include "toolkit/Keys.h"
#include "views/SongDocument.h"

using qz::bench::millisecondsOf;
using qz::bench::report;

namespace {

constexpr int kTrack = 5;

void select(qz::toolkit::Grid& grid, int line, int column, int toLine, int toColumn) {
  grid.userMouseDown(line, column);
  grid.userDragTo(toLine, toColumn);
  grid.userMouseUpAndClick(qz::toolkit::Grid::kLeftButton, 0, 0);
}

bool choose(qz::bench::TenTracks& tracks, const std::string& caption) {
  qz::toolkit::MenuItem* item = tracks.window().form.menuBar().find(caption);
  return item && item->userChoose();
}

// One typical step of each kind in turn, at a line that moves down the song.
void typicalStep(qz::bench::TenTracks& tracks, int i) {
  qz::shell::MainWindow& w = tracks.window();
  qz::toolkit::Grid& grid = w.song.tracks;
  const int track = 2 + i % 9;
  const int first = qz::views::firstColumnOf(track);
  const int line = 1 + (i * 37) % (qz::song::kMaxLength - 40);
  switch (i % 6) {
    case 0:  // a note recorded, as step recording writes it (the benchmark
             // has no input device for the keyboard's notes to pass through)
      w.editor.writeNote(track, 1 + i % 8, line, qz::song::NoteEntry::note(0x90, 40 + i % 40, 100));
      w.editor.closeStep(qz::texts::kStepNote);
      break;
    case 1:  // a stop
      grid.setCursor(line, first + i % 8);
      grid.userKeyDown(qz::toolkit::key::Back);
      break;
    case 2:  // an effect value, with its interpolation
      grid.userClick(line, first);
      grid.userClick(line, qz::views::effectColumnOf(track));
      for (std::size_t k = grid.text(line, grid.col()).size(); k > 0; --k)
        grid.userChar(qz::toolkit::key::Back);
      for (char c : std::to_string(20 + i % 100)) grid.userChar(c);
      grid.userChar('\r');
      break;
    case 3:  // a block of 4 columns by 16 lines copied and pasted
      select(grid, line, first, line + 15, first + 3);
      choose(tracks, "Copy");
      grid.setCursor(line + 20, first + 4);
      choose(tracks, "Paste");
      break;
    case 4:  // a velocity on 16 lines
      select(grid, line, first, line + 15, first + 7);
      tracks.ui.answerInput("90");
      choose(tracks, "Velocity: fixed value");
      break;
    case 5:  // a transposition of 16 lines, or a tempo
      if (i % 12 == 5) {
        w.settings.tempo.box.setText(std::to_string(100 + i % 100));
      } else {
        select(grid, line, first, line + 15, first + 7);
        tracks.ui.answerInput("1");
        choose(tracks, "Transpose");
      }
      break;
  }
}

}  // namespace

int main() {
  qz::bench::TenTracks tracks;
  tracks.fillEveryNoteColumn();
  qz::shell::MainWindow& w = tracks.window();
  qz::editor::SongEditor& song = w.editor;
  song.startNewHistory();
  song.clearModified();

  const int first = qz::views::firstColumnOf(kTrack);
  select(w.song.tracks, 1, first, qz::song::kMaxLength, first + qz::song::kNoteColumns - 1);
  tracks.ui.answerInput("2");
  std::vector<double> transpose{millisecondsOf([&] { choose(tracks, "Transpose"); })};
  const std::size_t transposeBytes = song.history().bytes();
  constexpr int kRuns = 9;
  std::vector<double> undo, redo;
  for (int run = 0; run < kRuns; ++run) {
    undo.push_back(millisecondsOf([&] { choose(tracks, "Undo transpose"); }));
    redo.push_back(millisecondsOf([&] { choose(tracks, "Redo transpose"); }));
  }
  const qz::song::NoteEntry transposed = song.notes.get(kTrack, 1, 1);
  choose(tracks, "Undo transpose");
  const bool undone = song.notes.get(kTrack, 1, 1) != transposed;
  choose(tracks, "Redo transpose");
  if (!undone || song.history().undoLabel() != "transpose" || !tracks.ui.messages().empty()) {
    std::fprintf(stderr, "the transposition did not go back and forth as a step\n");
    return 1;
  }
  std::printf("10 tracks x %d lines, every note column in use; track %d transposed whole\n",
              qz::song::kMaxLength, kTrack);
  report("transpose (the command, step included)", transpose);
  report("undo transpose", undo);
  report("redo transpose", redo);
  std::printf("%-52s %8.1f KB\n", "history after the transposition", transposeBytes / 1024.0);

  song.startNewHistory();
  constexpr int kSteps = 500;
  std::vector<double> steps{millisecondsOf([&] {
    for (int i = 0; i < kSteps; ++i) typicalStep(tracks, i);
  })};
  if (!tracks.ui.messages().empty()) {
    std::fprintf(stderr, "a step was refused: %s\n", tracks.ui.messages().front().text.c_str());
    return 1;
  }
  if (song.history().stepCount() != kSteps) {
    std::fprintf(stderr, "%zu steps kept of %d\n", song.history().stepCount(), kSteps);
    return 1;
  }
  std::printf("%-52s %8.1f KB (%.0f bytes a step)\n", "history after 500 typical steps",
              song.history().bytes() / 1024.0, static_cast<double>(song.history().bytes()) / kSteps);
  report("500 typical steps, as commands", steps);
  return 0;
}
