#include "effects/Interpolation.h"

#include <string>

#include "song/Numbers.h"

namespace qz::effects {

namespace {
constexpr const char* kCaption = "interpolating effects...";

void refreshWithProgress(editor::SongEditor& song, int lane, song::Progress& progress) {
  int t = song.currentTrack();
  int line = song.cursorLine();
  int length = song.length();
  Brackets b = bracketsAround(song.lanes, t, lane, line, length);
  song::ProgressScope scope(progress, kCaption, b.next - b.previous);
  // Told for a hidden lane too: the grid ignores it, the history does not.
  song::SongModel::LaneEdit edit = song.model.editLane(t, lane);
  edit.willRewrite(b.previous, b.next);
  refreshSegment(edit, line, length, [&](int l) { scope.advance(l - b.previous); });
}
}  // namespace

int interpolate(int a, int b, int from, int to, int l) {
  double slope = static_cast<double>(b - a) / static_cast<double>(to - from);
  double v = slope * static_cast<double>(l - from) + static_cast<double>(a);
  return static_cast<int>(song::roundHalfEven(v));
}

namespace {
template <typename KeyAt>
Brackets bracketsOf(KeyAt keyAt, int line, int length) {
  Brackets b;
  b.edited = line;
  // Line 1 is always a bracket, even if its key flag were clear.
  int l = line - 1;
  while (l >= 2 && !keyAt(l)) --l;
  b.previous = l < 1 ? 1 : l;
  if (line >= length) {
    b.next = line;
  } else {
    l = line + 1;
    while (l < length && !keyAt(l)) ++l;
    b.next = l;
  }
  return b;
}
}  // namespace

Brackets bracketsAround(const song::LaneStore& lanes, int track, int lane, int line, int length) {
  return bracketsOf([&](int l) { return lanes.key(track, lane, l); }, line, length);
}

Brackets bracketsAround(const song::SongModel::LaneEdit& lane, int line, int length) {
  return bracketsOf([&](int l) { return lane.key(l); }, line, length);
}

Brackets refreshSegment(song::SongModel::LaneEdit& lane, int line, int length,
                        const std::function<void(int line)>& computed) {
  Brackets b = bracketsAround(lane, line, length);
  int p1 = b.previous, p2 = b.edited, p3 = b.next;
  int a = lane.value(p1);
  int bv = lane.value(p2);
  int c = lane.value(p3);
  if (!lane.key(p2)) {
    // Nothing is keyed at the edited line: one straight line from the
    // previous key value to the next, or the previous value held to the end.
    p2 = p3;
    bv = c;
    if (!lane.key(p3)) bv = c = a;
  } else if (!lane.key(p3)) {
    c = bv;  // the edited value holds to the end of the song
  }
  auto segment = [&](int from, int to, int va, int vb) {
    if (from == to) return;
    for (int l = from; l <= to; ++l) {
      lane.setValue(l, interpolate(va, vb, from, to, l));
      if (computed) computed(l);
    }
  };
  segment(p1, p2, a, bv);
  segment(p2, p3, bv, c);
  return b;
}

void refreshShownLane(editor::SongEditor& song, song::Progress& progress) {
  int t = song.currentTrack();
  refreshWithProgress(song, song.track[static_cast<std::size_t>(t)].shownLane, progress);
}

void refreshHiddenLane(editor::SongEditor& song, int lane, song::Progress& progress) {
  refreshWithProgress(song, lane, progress);
}

}  // namespace qz::effects
