#pragma once
// A stereo delay line fed by one effect send, read on each side at a delay
// that an LFO may sweep: with short delays and a slow sweep it is the
// chorus (and, with feedback, the flanger); with long fixed delays it is
// the echo the variation send feeds. Allocated once for its longest delay.

#include <vector>

namespace qz::synth {

class DelayEffect {
 public:
  struct Settings {
    float leftSeconds = 0.015f, rightSeconds = 0.015f;  // the delays at the middle of the sweep
    float sweepSeconds = 0.0f;                          // how far the sweep moves them either way
    float sweepHertz = 0.0f;
    float feedback = 0.0f;  // of each side into itself (or, crossed, into the other side)
    bool crossed = false;
    float level = 1.0f;
  };

  DelayEffect(float sampleRate, float longestSeconds);
  void setSettings(const Settings& settings);
  const Settings& settings() const { return settings_; }
  // Adds the effect of the mono `input` to `left` and `right`.
  void process(const float* input, float* left, float* right, int frames);
  void clear();

 private:
  float read(const std::vector<float>& line, float delayFrames) const;

  float sampleRate_;
  Settings settings_;
  std::vector<float> lines_[2];
  int size_ = 1;
  int write_ = 0;
  float phase_ = 0;  // of the sweep, 0 to 1
};

}  // namespace qz::synth
