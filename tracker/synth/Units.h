#pragma once
// The units of sound font parameters turned into the ones the signal path
// computes with.

#include <cmath>

namespace qz::synth {

// Timecents to seconds: 1200 timecents double a time; 0 is one second.
inline float timecentsToSeconds(float timecents) { return std::exp2(timecents / 1200.0f); }

// Absolute cents to hertz: 0 cents is 8.176 Hz, the pitch of MIDI key 0.
inline float absoluteCentsToHertz(float cents) { return 8.175799f * std::exp2(cents / 1200.0f); }

// Centibels of attenuation to an amplitude factor: 200 cB is a tenth.
inline float centibelsToGain(float centibels) { return std::pow(10.0f, -centibels / 200.0f); }

// The reverse, for levels above zero.
inline float gainToCentibels(float gain) { return -200.0f * std::log10(gain); }

}  // namespace qz::synth
