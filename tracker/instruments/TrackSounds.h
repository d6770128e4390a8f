#pragma once
// Sending every track's sound to the synthesizer: bank select and program
// change on the track's channel, after a device change, a new instrument
// track, an opened song or a confirmed choice in the instrument dialogs.

#include "midi/OutputPort.h"
#include "views/SongDocument.h"

namespace qz::instruments {

// The key released after each program change, so that a note the previous
// program left hanging on that key stops.
constexpr int kReleasedKey = 48;

void sendTrackSounds(const views::SongDocument& song, midi::OutputPort& port);

}  // namespace qz::instruments
