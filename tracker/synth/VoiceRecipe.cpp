#include "synth/VoiceRecipe.h"

namespace qz::synth {
namespace {

// A zone's key and velocity ranges fall back to its global zone's.
bool reaches(const Zone& zone, const Zone& global, int key, int velocity) {
  const Zone& keys = zone.has(gen::kKeyRange) || !global.has(gen::kKeyRange) ? zone : global;
  const Zone& velocities = zone.has(gen::kVelRange) || !global.has(gen::kVelRange) ? zone : global;
  return key >= keys.keyLow && key <= keys.keyHigh && velocity >= velocities.velocityLow &&
         velocity <= velocities.velocityHigh;
}

// Generators of the global zone, then those the zone sets itself over them.
void layer(const Zone& global, const Zone& zone, int* values) {
  for (int g = 0; g < gen::kCount; ++g) {
    if (zone.has(g))
      values[g] = zone.value[g];
    else if (global.has(g))
      values[g] = global.value[g];
  }
}

}  // namespace

int voicesForNote(const SoundFont& font, const Preset& preset, int key, int velocity, VoiceRecipe* recipes) {
  int count = 0;
  for (const Zone& presetZone : preset.zones) {
    if (!reaches(presetZone, preset.global, key, velocity)) continue;
    const Instrument& instrument = font.instruments[static_cast<std::size_t>(presetZone.target)];
    int presetValues[gen::kCount] = {};
    layer(preset.global, presetZone, presetValues);
    ModulatorList presetModulators;
    for (const ModulatorRecord& m : preset.global.modulators) presetModulators.supersede(m);
    for (const ModulatorRecord& m : presetZone.modulators) presetModulators.supersede(m);

    for (const Zone& zone : instrument.zones) {
      if (!reaches(zone, instrument.global, key, velocity)) continue;
      const Sample& sample = font.samples[static_cast<std::size_t>(zone.target)];
      if (sample.end <= sample.start) continue;  // a sample of a synthesizer's memory
      if (count == kMostVoicesPerNote) return count;
      VoiceRecipe& recipe = recipes[count++];
      recipe.sample = &sample;
      for (int g = 0; g < dest::kCount; ++g) recipe.generators[g] = g < gen::kCount ? generatorDefault(g) : 0;
      layer(instrument.global, zone, recipe.generators);
      for (int g = 0; g < gen::kCount; ++g)
        if (presetMayAdd(g)) recipe.generators[g] += presetValues[g];
      recipe.modulators.setDefaults();
      for (const ModulatorRecord& m : instrument.global.modulators) recipe.modulators.supersede(m);
      for (const ModulatorRecord& m : zone.modulators) recipe.modulators.supersede(m);
      presetModulators.appendTo(recipe.modulators);
    }
  }
  return count;
}

}  // namespace qz::synth
