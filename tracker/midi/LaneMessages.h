#pragma once
// The message each effect lane sends on every line it is active: a control
// change, or pitch bend for the Pitch lane. Playback sends them and the MIDI
// file writer writes the same ones.

#include "midi/ShortMessage.h"

namespace qz::midi {

// A lane's value (0 to 127) on a channel, for lanes 2 (Volume) to 11
// (Pitch); lane 1, the instrument, is a program change of its own. The Pitch
// lane's value is the wheel's coarse position: 64 is the centre, 0 fully down.
ShortMessage laneMessage(int lane, int value, int channel);

}  // namespace qz::midi
