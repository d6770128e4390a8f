#pragma once
// The system-exclusive messages the synthesizer acts on: the General MIDI,
// GS and XG system resets, and the XG parameter changes that choose the
// reverb, chorus and variation types. Everything else is ignored.

#include <cstddef>
#include <cstdint>

namespace qz::synth {

struct SysExAction {
  enum class Kind { Ignored, SystemReset, ReverbType, ChorusType, VariationType };
  Kind kind = Kind::Ignored;
  std::uint8_t msb = 0, lsb = 0;  // the chosen type
};

// `bytes` is the whole message, F0 to F7.
SysExAction readSysEx(const std::uint8_t* bytes, std::size_t size);

}  // namespace qz::synth
