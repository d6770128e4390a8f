#pragma once
// A sound font as the synthesizer plays it: every sample's points in one
// pool of 16-bit values, the sample headers checked against that pool, and
// the presets and instruments with their zones, every index already proved
// to be in range.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "synth/Generators.h"

namespace qz::synth {

// A modulator as stored: its two sources, destination, amount and transform.
struct ModulatorRecord {
  std::uint16_t source = 0;
  std::uint16_t destination = 0;
  std::int16_t amount = 0;
  std::uint16_t amountSource = 0;
  std::uint16_t transform = 0;

  // Two modulators are the same one (the later supersedes the earlier) when
  // all but their amounts agree.
  bool sameAs(const ModulatorRecord& o) const {
    return source == o.source && destination == o.destination && amountSource == o.amountSource &&
           transform == o.transform;
  }
};

// One zone: the generators it sets (the others keep what the level below
// gives them) and its modulators.
struct Zone {
  std::int16_t value[gen::kCount] = {};
  std::uint64_t isSet = 0;  // bit n: generator n was given by this zone
  std::vector<ModulatorRecord> modulators;
  std::uint8_t keyLow = 0, keyHigh = 127, velocityLow = 0, velocityHigh = 127;
  int target = -1;  // the instrument (preset zone) or sample (instrument zone); -1 in a global zone

  bool has(int generator) const { return (isSet >> generator) & 1u; }
  void set(int generator, std::int16_t amount) {
    value[generator] = amount;
    isSet |= std::uint64_t{1} << generator;
  }
  bool covers(int key, int velocity) const {
    return key >= keyLow && key <= keyHigh && velocity >= velocityLow && velocity <= velocityHigh;
  }
};

struct Instrument {
  std::string name;
  Zone global;  // the instrument's global zone, empty when it has none
  std::vector<Zone> zones;
};

struct Preset {
  std::string name;
  int bank = 0;
  int program = 0;
  Zone global;
  std::vector<Zone> zones;
};

// Sample points are positions in the pool; start <= loopStart < loopEnd <= end
// holds for every sample whose loop the reader kept (a sample with a bad loop
// keeps loopStart = start and loopEnd = end and is never looped beyond it).
struct Sample {
  std::string name;
  std::uint32_t start = 0;
  std::uint32_t end = 0;  // one past the last point
  std::uint32_t loopStart = 0;
  std::uint32_t loopEnd = 0;
  std::uint32_t sampleRate = 44100;
  std::uint8_t originalKey = 60;
  std::int8_t pitchCorrection = 0;  // cents
};

// An allocator that leaves new elements uninitialised: the sample pool is
// sized first and then filled straight from the file, and zeroing a
// hundred megabytes before that would only cost time.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

// Every sample's points, one after another.
using SamplePool = std::vector<std::int16_t, UninitialisedAllocator<std::int16_t>>;

struct SoundFont {
  std::string name;
  SamplePool pool;
  std::vector<Sample> samples;
  std::vector<Instrument> instruments;
  std::vector<Preset> presets;  // sorted by bank, then program
};

}  // namespace qz::synth
