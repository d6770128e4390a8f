#pragma once
// Which tracks the musician has muted or soloed. Listening choices for this
// session, not part of the song: the song file and the export never see
// them. While any track is soloed only the soloed tracks play; a muted track
// never plays, soloed or not.

#include <array>
#include <cstddef>

#include "song/Model.h"

namespace qz::editor {

class TrackSwitches {
 public:
  bool muted(int track) const { return valid(track) && muted_[index(track)]; }
  bool soloed(int track) const { return valid(track) && soloed_[index(track)]; }
  void setMuted(int track, bool on);
  void setSoloed(int track, bool on);
  // Playback sends the track's notes and lanes.
  bool sounds(int track) const;

  // Tracks from `firstGone` on no longer exist; a track made there later
  // starts unswitched.
  void forgetTracksFrom(int firstGone);

 private:
  static bool valid(int track) { return track >= 1 && track <= song::kMaxTracks; }
  static std::size_t index(int track) { return static_cast<std::size_t>(track); }
  bool anySoloed() const;

  std::array<bool, song::kMaxTracks + 1> muted_{};
  std::array<bool, song::kMaxTracks + 1> soloed_{};
};

}  // namespace qz::editor
