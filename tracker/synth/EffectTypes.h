#pragma once
// The XG effect types as settings of our effect units. Each reverb type is
// a room of its own size, damping and pre-delay; each chorus type a sweep
// of its own delay, depth, rate and feedback (celestes slower and
// shallower, flangers short with feedback). The variation effect is heard
// as an echo fed by the variation send (controller 94): the delay types
// keep their character (three taps become a left-right pair, the cross
// delay crosses its feedback), the early reflection, gate and karaoke types
// are short slap-backs, and the modulation types (symphonic, rotary,
// tremolo, auto pan, phaser) a slow wide sweep; the distortion, amp and EQ
// types, which change the sound rather than add to it, are a quiet
// doubling. Type 0 (no effect) silences a unit; unknown types get the
// family's first.

#include <cstdint>

#include "synth/DelayEffect.h"
#include "synth/Reverb.h"

namespace qz::synth {

Reverb::Settings reverbForXgType(std::uint8_t msb, std::uint8_t lsb);
DelayEffect::Settings chorusForXgType(std::uint8_t msb, std::uint8_t lsb);
DelayEffect::Settings variationForXgType(std::uint8_t msb, std::uint8_t lsb);

// The types an XG system reset chooses: Hall 1, Chorus 1, Delay L,C,R.
constexpr std::uint8_t kDefaultReverbType = 0x01, kDefaultChorusType = 0x41, kDefaultVariationType = 0x05;

}  // namespace qz::synth
