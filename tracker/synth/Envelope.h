#pragma once
// The volume and modulation envelopes: delay, attack, hold, decay, sustain,
// release. The volume envelope's attack rises linearly in amplitude, its
// decay and release fall linearly in decibels (100 dB over the decay or
// release time); the modulation envelope is linear in all its stages.

namespace qz::synth {

class Envelope {
 public:
  enum class Stage { Delay, Attack, Hold, Decay, Sustain, Release, Finished };
  enum class Kind { Volume, Modulation };

  struct Times {
    float delay = 0, attack = 0, hold = 0, decay = 0, release = 0;  // seconds
  };

  // `sustain` is the generator's value: centibels below full for the volume
  // envelope, per mille below full for the modulation envelope.
  void start(Kind kind, const Times& times, float sustain, float sampleRate);
  // Enters the release stage from wherever the envelope is, taking
  // `releaseSeconds` for the full range; in the release stage already, a
  // shorter time takes over.
  void release(float releaseSeconds);
  // Moves on by `frames` and answers the level then: an amplitude factor for
  // the volume envelope, 0 to 1 for the modulation envelope.
  float advance(int frames);
  float level() const { return level_; }
  Stage stage() const { return stage_; }
  bool finished() const { return stage_ == Stage::Finished; }

 private:
  float levelFromAttenuation() const;
  void enter(Stage stage);

  Kind kind_ = Kind::Volume;
  Stage stage_ = Stage::Finished;
  Times times_;
  float rate_ = 44100.0f;
  float sustain_ = 0;      // volume: centibels; modulation: 0 to 1
  float attenuation_ = 0;  // volume envelope after the attack, centibels
  float level_ = 0;
  float framesLeft_ = 0;  // in the delay, attack and hold stages
};

}  // namespace qz::synth
