#pragma once
// What a note starts: for each instrument zone its key and velocity reach
// through a zone of the preset, the sample, the generator values (the
// instrument's, with the preset's added) and the modulators.

#include "synth/Modulators.h"
#include "synth/SoundFont.h"

namespace qz::synth {

struct VoiceRecipe {
  const Sample* sample = nullptr;
  int generators[dest::kCount] = {};
  ModulatorList modulators;
};

// The most voices one note may start (stereo pairs and layers).
constexpr int kMostVoicesPerNote = 16;

// Fills `recipes` with up to kMostVoicesPerNote voices; answers how many.
int voicesForNote(const SoundFont& font, const Preset& preset, int key, int velocity, VoiceRecipe* recipes);

}  // namespace qz::synth
