#include "instruments/StartEffect.h"

#include "midi/MessageText.h"

namespace qz::instruments {

void starteffect(const song::SongDocument& song, midi::OutputPort& port) {
  for (int t = 1; t <= song.trackCount(); ++t) {
    const song::TrackRecord& track = song.track[static_cast<std::size_t>(t)];
    int ch = track.channel;
    // Track 1 is the drum track: its kits live in bank 127.
    port.sendText(midi::bankSelectMsbText(t == 1, ch));
    port.sendText(midi::bankSelectLsbText(track.bankLsb, ch));
    port.sendText(midi::programChangeText(song.lanes.value(t, song::kInstrument, 1), ch));
    port.sendText(midi::noteReleaseText(kReleasedKey, ch));
  }
}

}  // namespace qz::instruments
