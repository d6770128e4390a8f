#pragma once
// The generator numbers of a sound font zone and their values before any
// zone sets them.

#include <cstdint>

namespace qz::synth {

namespace gen {
enum : int {
  kStartAddrsOffset = 0,
  kEndAddrsOffset = 1,
  kStartLoopAddrsOffset = 2,
  kEndLoopAddrsOffset = 3,
  kStartAddrsCoarseOffset = 4,
  kModLfoToPitch = 5,
  kVibLfoToPitch = 6,
  kModEnvToPitch = 7,
  kInitialFilterFc = 8,
  kInitialFilterQ = 9,
  kModLfoToFilterFc = 10,
  kModEnvToFilterFc = 11,
  kEndAddrsCoarseOffset = 12,
  kModLfoToVolume = 13,
  kChorusEffectsSend = 15,
  kReverbEffectsSend = 16,
  kPan = 17,
  kDelayModLfo = 21,
  kFreqModLfo = 22,
  kDelayVibLfo = 23,
  kFreqVibLfo = 24,
  kDelayModEnv = 25,
  kAttackModEnv = 26,
  kHoldModEnv = 27,
  kDecayModEnv = 28,
  kSustainModEnv = 29,
  kReleaseModEnv = 30,
  kKeynumToModEnvHold = 31,
  kKeynumToModEnvDecay = 32,
  kDelayVolEnv = 33,
  kAttackVolEnv = 34,
  kHoldVolEnv = 35,
  kDecayVolEnv = 36,
  kSustainVolEnv = 37,
  kReleaseVolEnv = 38,
  kKeynumToVolEnvHold = 39,
  kKeynumToVolEnvDecay = 40,
  kInstrument = 41,
  kKeyRange = 43,
  kVelRange = 44,
  kStartLoopAddrsCoarseOffset = 45,
  kKeynum = 46,
  kVelocity = 47,
  kInitialAttenuation = 48,
  kEndLoopAddrsCoarseOffset = 50,
  kCoarseTune = 51,
  kFineTune = 52,
  kSampleId = 53,
  kSampleModes = 54,
  kScaleTuning = 56,
  kExclusiveClass = 57,
  kOverridingRootKey = 58,
  kEndOper = 60,
};
constexpr int kCount = 61;
}  // namespace gen

// The value a generator has at instrument level when no zone sets it.
constexpr std::int16_t generatorDefault(int generator) {
  switch (generator) {
    case gen::kInitialFilterFc:
      return 13500;
    case gen::kDelayModLfo:
    case gen::kDelayVibLfo:
    case gen::kDelayModEnv:
    case gen::kAttackModEnv:
    case gen::kHoldModEnv:
    case gen::kDecayModEnv:
    case gen::kReleaseModEnv:
    case gen::kDelayVolEnv:
    case gen::kAttackVolEnv:
    case gen::kHoldVolEnv:
    case gen::kDecayVolEnv:
    case gen::kReleaseVolEnv:
      return -12000;
    case gen::kKeynum:
    case gen::kVelocity:
    case gen::kOverridingRootKey:
      return -1;
    case gen::kScaleTuning:
      return 100;
    case gen::kKeyRange:
    case gen::kVelRange:
      return 127 << 8;  // low 0, high 127
    default:
      return 0;
  }
}

// Generators a preset zone may not add to the instrument's: sample offsets,
// the index and range ones, and those that only select or override.
constexpr bool presetMayAdd(int generator) {
  switch (generator) {
    case gen::kStartAddrsOffset:
    case gen::kEndAddrsOffset:
    case gen::kStartLoopAddrsOffset:
    case gen::kEndLoopAddrsOffset:
    case gen::kStartAddrsCoarseOffset:
    case gen::kEndAddrsCoarseOffset:
    case gen::kStartLoopAddrsCoarseOffset:
    case gen::kEndLoopAddrsCoarseOffset:
    case gen::kInstrument:
    case gen::kKeyRange:
    case gen::kVelRange:
    case gen::kKeynum:
    case gen::kVelocity:
    case gen::kSampleId:
    case gen::kSampleModes:
    case gen::kExclusiveClass:
    case gen::kOverridingRootKey:
      return false;
    default:
      return generator >= 0 && generator < gen::kEndOper;
  }
}

}  // namespace qz::synth
