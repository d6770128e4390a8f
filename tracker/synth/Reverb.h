#pragma once
// The reverb unit: eight damped comb filters in parallel and four all-pass
// filters in series for each side (the right side's delays a little longer,
// for width), after a pre-delay. Its buffers are allocated once, for the
// longest room, so a change of type never allocates.

#include <vector>

namespace qz::synth {

class Reverb {
 public:
  struct Settings {
    float roomSize = 0.84f;    // comb feedback
    float damping = 0.3f;      // high frequencies lost at each reflection
    float width = 1.0f;        // 0 mono to 1 widest
    float level = 1.0f;        // output gain of the wet signal
    float lengthScale = 1.0f;  // comb and all-pass lengths against the standard room's
    float preDelaySeconds = 0.02f;
  };

  explicit Reverb(float sampleRate);
  // Takes new settings; the tail of the old room is dropped.
  void setSettings(const Settings& settings);
  const Settings& settings() const { return settings_; }
  // Adds the reverb of the mono `input` to `left` and `right`.
  void process(const float* input, float* left, float* right, int frames);
  void clear();

 private:
  struct Line {
    std::vector<float> buffer;
    int length = 1;
    int index = 0;
    float store = 0;  // the comb's damping filter
  };
  static constexpr int kCombs = 8;
  static constexpr int kAllPasses = 4;

  float sampleRate_;
  Settings settings_;
  Line combs_[2][kCombs];
  Line allPasses_[2][kAllPasses];
  std::vector<float> preDelay_;
  int preDelayLength_ = 1, preDelayIndex_ = 0;
};

}  // namespace qz::synth
