#pragma once
// Modulators: controller sources shaped by their curves, scaled and summed
// onto generators. A voice keeps the list the standard's rules give it (the
// default modulators, the instrument's superseding them, the preset's adding
// to them) and evaluates it again whenever its channel's controllers move.

#include <cstdint>

#include "synth/Channel.h"
#include "synth/SoundFont.h"

namespace qz::synth {

// Destinations beyond the file's generators, used by built-in modulators only.
namespace dest {
constexpr int kPitch = 61;          // cents added to the voice's pitch
constexpr int kVariationSend = 62;  // per mille of the voice sent to the variation delay
constexpr int kCount = 64;
}  // namespace dest

// What a modulator's sources read besides the channel: the note's key and velocity.
struct NoteInputs {
  int key = 60;
  int velocity = 100;
};

// The source's value after direction, polarity and curve: 0 to 1 (unipolar)
// or -1 to 1 (bipolar). `valid` is cleared for sources the standard does not
// allow, which leaves the whole modulator out.
float modulatorSource(std::uint16_t source, const Channel& channel, const NoteInputs& note, bool& valid);

// The modulators of a voice, in the order the standard builds them.
class ModulatorList {
 public:
  static constexpr int kMost = 64;

  // The default modulators, and ours for the controllers the standard gives
  // none: brightness, attack and release time, variation send.
  void setDefaults();
  // Instrument zone modulators supersede an identical earlier one (default
  // or global); at preset level `add` appends them to be summed.
  void supersede(const ModulatorRecord& record);
  void add(const ModulatorRecord& record);

  // Adds every modulator's output to `values` (indexed by destination).
  void apply(const Channel& channel, const NoteInputs& note, float* values) const;

  // Appends this list's modulators to `other`, to be summed with its own
  // (how preset level modulators join an instrument's).
  void appendTo(ModulatorList& other) const {
    for (int i = 0; i < count_; ++i) other.add(records_[i]);
  }
  void clear() { count_ = 0; }
  int size() const { return count_; }

 private:
  ModulatorRecord records_[kMost];
  int count_ = 0;
};

}  // namespace qz::synth
