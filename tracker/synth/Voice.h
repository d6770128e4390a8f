#pragma once
// One sounding sample: its playback through the loop, the envelopes, LFOs
// and filter that shape it, and its share of the mix and the effect sends.
// A voice is started from a recipe and follows its channel's controllers
// until it ends; it never allocates.

#include <cstdint>

#include "synth/Channel.h"
#include "synth/Envelope.h"
#include "synth/Lfo.h"
#include "synth/LowPassFilter.h"
#include "synth/Modulators.h"
#include "synth/VoiceRecipe.h"

namespace qz::synth {

// The mix a block of voices adds to: the dry stereo pair and three mono
// effect sends, each `frames` long.
struct Buses {
  float* left;
  float* right;
  float* reverb;
  float* chorus;
  float* variation;
};

// The longest block a voice renders at once: its controls change per block.
constexpr int kBlockFrames = 64;

class Voice {
 public:
  enum class State { Free, Held, Sustained, Released };

  void start(const VoiceRecipe& recipe, const std::int16_t* pool, const Channel& channel, int channelNumber,
             int key, int velocity, std::uint32_t noteId, float outputRate);
  // Evaluates the modulators again after the channel's controllers moved.
  void followControllers(const Channel& channel);
  // The key went up: the voice releases, or waits for the pedal.
  void keyUp(bool pedalDown);
  void release();
  // A fast fade, for a note its exclusive class cuts and for all sound off.
  void cut();
  void stop() { state_ = State::Free; }

  // Adds `frames` (at most kBlockFrames) of the voice to the buses.
  void render(int frames, const Buses& buses);

  bool isFree() const { return state_ == State::Free; }
  State state() const { return state_; }
  int channel() const { return channel_; }
  int key() const { return key_; }
  std::uint32_t noteId() const { return noteId_; }
  int exclusiveClass() const { return exclusiveClass_; }
  // How loud the voice is now, for choosing which one to steal.
  float loudness() const { return volumeEnvelope_.level() * gain_; }

 private:
  float value(int destination) const { return values_[destination]; }
  void computeValues(const Channel& channel);
  void applyValues();
  // The sample's points at the block's pitch.
  int generateMono(int frames, float* out);
  float sampleAt(std::uint64_t index) const;

  State state_ = State::Free;
  int channel_ = 0, key_ = 0;
  std::uint32_t noteId_ = 0;
  int exclusiveClass_ = 0;
  float outputRate_ = 44100.0f;

  int generators_[dest::kCount] = {};
  ModulatorList modulators_;
  NoteInputs note_;
  float values_[dest::kCount] = {};

  // The sample, as positions in the pool.
  const std::int16_t* pool_ = nullptr;
  std::uint32_t start_ = 0, end_ = 0, loopStart_ = 0, loopEnd_ = 0;
  int loopMode_ = 0;            // 0 none, 1 continuous, 3 until release
  std::uint64_t position_ = 0;  // 32.32 fixed point
  bool sampleEnded_ = false;

  // What the values give, recomputed after every controller change.
  float pitchCents_ = 0;  // relative to the sample's own rate
  float attenuationCb_ = 0;
  float gain_ = 1;
  float panLeft_ = 0.7071f, panRight_ = 0.7071f;
  float reverbSend_ = 0, chorusSend_ = 0, variationSend_ = 0;
  float filterCents_ = 13500, filterResonanceDb = 0;
  bool filterOn_ = false;

  Envelope volumeEnvelope_, modulationEnvelope_;
  Lfo modulationLfo_, vibratoLfo_;
  LowPassFilter filter_;
  float lastLeft_ = 0, lastRight_ = 0, lastReverb_ = 0, lastChorus_ = 0, lastVariation_ = 0;
};

}  // namespace qz::synth
