#include "synth/Reverb.h"

#include <algorithm>

namespace qz::synth {
namespace {

// Delay lengths in points at 44.1 kHz: mutually prime, so the echoes of the
// combs do not pile up on one another.
constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kLongestScale = 1.6f;
constexpr float kLongestPreDelay = 0.2f;
constexpr float kInputGain = 0.015f;
constexpr float kWetScale = 3.0f;
// Keeps the feedback paths out of denormal numbers as the tail dies.
constexpr float kAntiDenormal = 1e-20f;

}  // namespace

Reverb::Reverb(float sampleRate) : sampleRate_(sampleRate) {
  float toRate = sampleRate / 44100.0f * kLongestScale;
  for (int side = 0; side < 2; ++side) {
    for (int c = 0; c < kCombs; ++c)
      combs_[side][c].buffer.assign(static_cast<std::size_t>((kCombLengths[c] + kStereoSpread) * toRate) + 2,
                                    0.0f);
    for (int a = 0; a < kAllPasses; ++a)
      allPasses_[side][a].buffer.assign(
          static_cast<std::size_t>((kAllPassLengths[a] + kStereoSpread) * toRate) + 2, 0.0f);
  }
  preDelay_.assign(static_cast<std::size_t>(kLongestPreDelay * sampleRate) + 2, 0.0f);
  setSettings(Settings());
}

void Reverb::setSettings(const Settings& settings) {
  settings_ = settings;
  settings_.lengthScale = std::clamp(settings.lengthScale, 0.2f, kLongestScale);
  settings_.preDelaySeconds = std::clamp(settings.preDelaySeconds, 0.0f, kLongestPreDelay);
  float toRate = sampleRate_ / 44100.0f * settings_.lengthScale;
  for (int side = 0; side < 2; ++side) {
    int spread = side * kStereoSpread;
    for (int c = 0; c < kCombs; ++c)
      combs_[side][c].length = std::max(1, static_cast<int>((kCombLengths[c] + spread) * toRate));
    for (int a = 0; a < kAllPasses; ++a)
      allPasses_[side][a].length = std::max(1, static_cast<int>((kAllPassLengths[a] + spread) * toRate));
  }
  preDelayLength_ = std::max(1, static_cast<int>(settings_.preDelaySeconds * sampleRate_));
  clear();
}

void Reverb::clear() {
  for (auto& side : combs_)
    for (Line& line : side) {
      std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
      line.index = 0;
      line.store = 0;
    }
  for (auto& side : allPasses_)
    for (Line& line : side) {
      std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
      line.index = 0;
    }
  std::fill(preDelay_.begin(), preDelay_.end(), 0.0f);
  preDelayIndex_ = 0;
}

void Reverb::process(const float* input, float* left, float* right, int frames) {
  const float feedback = settings_.roomSize, damp = settings_.damping, undamped = 1.0f - damp;
  const float wet = settings_.level * kWetScale;
  const float sameSide = wet * (settings_.width * 0.5f + 0.5f),
              otherSide = wet * ((1.0f - settings_.width) * 0.5f);
  for (int i = 0; i < frames; ++i) {
    float delayed = preDelay_[static_cast<std::size_t>(preDelayIndex_)];
    preDelay_[static_cast<std::size_t>(preDelayIndex_)] = input[i];
    if (++preDelayIndex_ >= preDelayLength_) preDelayIndex_ = 0;
    float in = delayed * kInputGain;
    float out[2];
    for (int side = 0; side < 2; ++side) {
      float sum = 0;
      for (Line& comb : combs_[side]) {
        float& slot = comb.buffer[static_cast<std::size_t>(comb.index)];
        float echo = slot;
        comb.store = echo * undamped + comb.store * damp + kAntiDenormal;
        slot = in + comb.store * feedback;
        if (++comb.index >= comb.length) comb.index = 0;
        sum += echo;
      }
      for (Line& pass : allPasses_[side]) {
        float& slot = pass.buffer[static_cast<std::size_t>(pass.index)];
        float echo = slot;
        slot = sum + echo * 0.5f;
        sum = echo - sum;
        if (++pass.index >= pass.length) pass.index = 0;
      }
      out[side] = sum;
    }
    left[i] += out[0] * sameSide + out[1] * otherSide;
    right[i] += out[1] * sameSide + out[0] * otherSide;
  }
}

}  // namespace qz::synth
