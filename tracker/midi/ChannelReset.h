#pragma once
// Bringing the synthesizer into a known state: the reset of one channel
// (sound and notes off, then the values new tracks start with) and the XG
// setup sent after a device is opened.

#include "midi/OutputPort.h"

namespace qz::midi {

// Channels 0 to 14 get the reset; channel 15 is left to whoever uses it.
constexpr int kResetChannels = 15;

void channelReset(OutputPort& port, int channel);
// XG System On, then the variation effect sent to reverb and chorus and
// connected as a system effect.
void xgSetup(OutputPort& port);

}  // namespace qz::midi
