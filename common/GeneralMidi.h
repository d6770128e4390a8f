#pragma once
// Facts of the General MIDI standard that the song, the MIDI layer and the
// synthesizer all rely on, stated once.

namespace qz::gm {

// The channel on which General MIDI plays drums: MIDI channel 10, counted
// from 0 as the status byte holds it.
constexpr int kDrumChannel = 9;

}  // namespace qz::gm
