#pragma once
// Interpolation of an effect lane around an edited line: the lines between
// the key values that bracket it become a straight line through them,
// rounded per line, and the lines after the last key value hold it.

#include <functional>

#include "song/Progress.h"
#include "editor/SongEditor.h"

namespace qz::effects {

// The bracketing lines of a refresh: previous key line, the edited line,
// next key line (or the last line when there is none).
struct Brackets {
  int previous = 1;
  int edited = 1;
  int next = 1;
};

// Finds the brackets of `line` in lane `lane` of `track`.
Brackets bracketsAround(const song::LaneStore& lanes, int track, int lane, int line, int length);
Brackets bracketsAround(const song::SongModel::LaneEdit& lane, int line, int length);

// Recomputes the lane being edited around `line` and calls `computed` with
// every line it wrote, in order. Returns the brackets it worked between.
Brackets refreshSegment(song::SongModel::LaneEdit& lane, int line, int length,
                        const std::function<void(int line)>& computed);

// R(): the value on the straight line from (from, a) to (to, b) at line l,
// rounded with halves to even, evaluated in the order the stored songs were
// computed with.
int interpolate(int a, int b, int from, int to, int l);

// The segment refresh of the current track's shown lane around the song
// grid's current line; rewrites the effect column's texts it covers.
void refreshShownLane(editor::SongEditor& song, song::Progress& progress);
// The same for lane `lane` of the current track, which is not on display:
// lane values only.
void refreshHiddenLane(editor::SongEditor& song, int lane, song::Progress& progress);

}  // namespace qz::effects
