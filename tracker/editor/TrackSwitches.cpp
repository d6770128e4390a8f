#include "editor/TrackSwitches.h"

#include <algorithm>

namespace qz::editor {

void TrackSwitches::setMuted(int track, bool on) {
  if (valid(track)) muted_[index(track)] = on;
}

void TrackSwitches::setSoloed(int track, bool on) {
  if (valid(track)) soloed_[index(track)] = on;
}

bool TrackSwitches::anySoloed() const {
  return std::find(soloed_.begin(), soloed_.end(), true) != soloed_.end();
}

bool TrackSwitches::sounds(int track) const {
  if (muted(track)) return false;
  return !anySoloed() || soloed(track);
}

void TrackSwitches::forgetTracksFrom(int firstGone) {
  for (int t = std::max(1, firstGone); t <= song::kMaxTracks; ++t) {
    muted_[index(t)] = false;
    soloed_[index(t)] = false;
  }
}

}  // namespace qz::editor
