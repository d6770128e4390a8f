#include "song/Tables.h"

#include <algorithm>

namespace qz::song {

namespace {
// Re-lays a [track][row][line] table for a new line count, keeping the lines
// that remain; new lines are default-constructed.
template <typename T>
void relayout(std::vector<T>& cells, int rowsPerTable, int oldLines, int newLines) {
  std::vector<T> next(static_cast<std::size_t>(rowsPerTable) * static_cast<std::size_t>(newLines + 1), T{});
  int keep = std::min(oldLines, newLines) + 1;
  if (oldLines > 0) {
    for (int r = 0; r < rowsPerTable; ++r) {
      auto from = cells.begin() + static_cast<std::ptrdiff_t>(r) * (oldLines + 1);
      std::copy(from, from + keep, next.begin() + static_cast<std::ptrdiff_t>(r) * (newLines + 1));
    }
  }
  cells.swap(next);
}
}  // namespace

void NoteStore::resizeLines(int lines) {
  relayout(cells_, (kMaxTracks + 1) * (kNoteColumns + 1), lines_, lines);
  lines_ = lines;
}

void NoteStore::clearTrack(int track) {
  for (int c = 1; c <= kNoteColumns; ++c) {
    for (int l = 0; l <= lines_; ++l) set(track, c, l, NoteEntry());
  }
}

void LaneStore::resizeLines(int lines) {
  relayout(values_, (kMaxTracks + 1) * (kLaneCount + 1), lines_, lines);
  relayout(keys_, (kMaxTracks + 1) * (kLaneCount + 1), lines_, lines);
  lines_ = lines;
}

void LaneStore::clearTrack(int track) {
  for (int e = 1; e <= kLaneCount; ++e) {
    for (int l = 0; l <= lines_; ++l) {
      setValue(track, e, l, 0);
      setKey(track, e, l, false);
    }
  }
}

}  // namespace qz::song
