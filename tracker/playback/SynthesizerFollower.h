#pragma once
// Keeps the synthesizer following the song: whenever a track's sound (its
// voice or kit, bank or channel) changes, a track comes, or a whole new song
// takes the old one's place, every track's bank and program go out again;
// whenever an XG effect type changes, its type goes out. It acts on the
// song's notices alone, so an edit, an undo, an opened or an imported song
// are all heard the same way.

#include "midi/OutputPort.h"
#include "song/Model.h"

namespace qz::playback {

// The key released after each program change, so that a note the previous
// program left hanging on that key stops.
constexpr int kReleasedKey = 48;

// Bank select and program change of every track on its channel.
void sendTrackSounds(const song::SongModel& song, midi::OutputPort& port);

// The type message of one XG effect slot, as the song holds it.
void sendXgType(const song::SongModel& song, song::XgEffectSlot slot, midi::OutputPort& port);

class SynthesizerFollower : private song::SongListener {
 public:
  SynthesizerFollower(song::SongModel& song, midi::OutputPort& port);
  ~SynthesizerFollower();
  SynthesizerFollower(const SynthesizerFollower&) = delete;
  SynthesizerFollower& operator=(const SynthesizerFollower&) = delete;

 private:
  void songChanged(const song::SongChange& change) override;

  song::SongModel& song_;
  midi::OutputPort& port_;
  // A track removed changes no other track's sound: only a new one is sent.
  int knownTrackCount_ = 0;
};

}  // namespace qz::playback
