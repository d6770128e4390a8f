#include "synth/DelayEffect.h"

#include <algorithm>
#include <cmath>

namespace qz::synth {

namespace {
constexpr float kAntiDenormal = 1e-20f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

DelayEffect::DelayEffect(float sampleRate, float longestSeconds) : sampleRate_(sampleRate) {
  size_ = static_cast<int>(longestSeconds * sampleRate) + 4;
  for (auto& line : lines_) line.assign(static_cast<std::size_t>(size_), 0.0f);
}

void DelayEffect::setSettings(const Settings& settings) {
  settings_ = settings;
  float longest = static_cast<float>(size_ - 3) / sampleRate_;
  settings_.sweepSeconds = std::clamp(settings.sweepSeconds, 0.0f, longest / 2);
  float low = settings_.sweepSeconds + 1.0f / sampleRate_, high = longest - settings_.sweepSeconds;
  settings_.leftSeconds = std::clamp(settings.leftSeconds, low, high);
  settings_.rightSeconds = std::clamp(settings.rightSeconds, low, high);
  settings_.feedback = std::clamp(settings.feedback, -0.95f, 0.95f);
  clear();
}

void DelayEffect::clear() {
  for (auto& line : lines_) std::fill(line.begin(), line.end(), 0.0f);
  write_ = 0;
  phase_ = 0;
}

float DelayEffect::read(const std::vector<float>& line, float delayFrames) const {
  float at = static_cast<float>(write_) - delayFrames;
  while (at < 0.0f) at += static_cast<float>(size_);
  int whole = static_cast<int>(at);
  float fraction = at - static_cast<float>(whole);
  int next = whole + 1 >= size_ ? 0 : whole + 1;
  return line[static_cast<std::size_t>(whole)] * (1.0f - fraction) +
         line[static_cast<std::size_t>(next)] * fraction;
}

void DelayEffect::process(const float* input, float* left, float* right, int frames) {
  const Settings& s = settings_;
  // The sweep moves once per block: the two sides a quarter period apart.
  float sweep = s.sweepSeconds * sampleRate_;
  float sweepLeft = sweep * std::sin(kTwoPi * phase_);
  float sweepRight = sweep * std::cos(kTwoPi * phase_);
  phase_ += s.sweepHertz * static_cast<float>(frames) / sampleRate_;
  phase_ -= std::floor(phase_);
  float nextLeft = sweep * std::sin(kTwoPi * phase_), nextRight = sweep * std::cos(kTwoPi * phase_);
  float perFrame = 1.0f / static_cast<float>(frames);
  for (int i = 0; i < frames; ++i) {
    float t = static_cast<float>(i) * perFrame;
    float delayLeft = s.leftSeconds * sampleRate_ + sweepLeft + (nextLeft - sweepLeft) * t;
    float delayRight = s.rightSeconds * sampleRate_ + sweepRight + (nextRight - sweepRight) * t;
    float outLeft = read(lines_[0], delayLeft);
    float outRight = read(lines_[1], delayRight);
    float backLeft = s.crossed ? outRight : outLeft, backRight = s.crossed ? outLeft : outRight;
    lines_[0][static_cast<std::size_t>(write_)] = input[i] + backLeft * s.feedback + kAntiDenormal;
    lines_[1][static_cast<std::size_t>(write_)] = input[i] + backRight * s.feedback + kAntiDenormal;
    if (++write_ >= size_) write_ = 0;
    left[i] += outLeft * s.level;
    right[i] += outRight * s.level;
  }
}

}  // namespace qz::synth
