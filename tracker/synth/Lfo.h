#pragma once
// A low-frequency oscillator of the standard's shape: silent through its
// delay, then a triangle starting at zero and rising, between -1 and 1.

namespace qz::synth {

class Lfo {
 public:
  void start(float delaySeconds, float hertz, float sampleRate) {
    delayFrames_ = delaySeconds * sampleRate;
    rate_ = sampleRate;
    setFrequency(hertz);
    phase_ = 0;
  }
  void setFrequency(float hertz) { step_ = hertz / rate_; }

  // The value at the current moment, then moves on by `frames`.
  float advance(int frames) {
    if (delayFrames_ > 0.0f) {
      delayFrames_ -= static_cast<float>(frames);
      return 0.0f;
    }
    float value = triangle(phase_);
    phase_ += step_ * static_cast<float>(frames);
    phase_ -= static_cast<float>(static_cast<int>(phase_));
    return value;
  }

 private:
  // Phase 0 to 1 over one period: 0 at 0, 1 at a quarter, -1 at three quarters.
  static float triangle(float phase) {
    if (phase < 0.25f) return 4.0f * phase;
    if (phase < 0.75f) return 2.0f - 4.0f * phase;
    return 4.0f * phase - 4.0f;
  }

  float delayFrames_ = 0;
  float step_ = 0;
  float phase_ = 0;
  float rate_ = 44100.0f;
};

}  // namespace qz::synth
