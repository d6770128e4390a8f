#include "instruments/TrackSounds.h"

#include "midi/ShortMessage.h"

namespace qz::instruments {

namespace {
constexpr int kDrumBank = 127;  // bank select MSB of the XG drum kits
}  // namespace

void sendTrackSounds(const views::SongDocument& song, midi::OutputPort& port) {
  for (int t = 1; t <= song.trackCount(); ++t) {
    const song::TrackRecord& track = song.track[static_cast<std::size_t>(t)];
    int ch = track.channel;
    // Track 1 is the drum track: its kits live in bank 127.
    port.send(midi::controlChange(ch, midi::controller::kBankSelectMsb, t == 1 ? kDrumBank : 0));
    port.send(midi::controlChange(ch, midi::controller::kBankSelectLsb, track.bankLsb));
    port.send(midi::programChange(ch, song.lanes.value(t, song::kInstrument, 1)));
    port.send(midi::noteRelease(ch, kReleasedKey));
  }
}

}  // namespace qz::instruments
