#include "synth/Envelope.h"

#include <algorithm>

#include "synth/Units.h"

namespace qz::synth {

namespace {
// 100 dB is the full range of decay and release times; 96 dB down a voice is
// below what 16-bit output can hold, so it ends there.
constexpr float kFullRangeCb = 1000.0f;
constexpr float kSilentCb = 960.0f;
}  // namespace

void Envelope::start(Kind kind, const Times& times, float sustain, float sampleRate) {
  kind_ = kind;
  times_ = times;
  rate_ = sampleRate;
  if (kind == Kind::Volume)
    sustain_ = std::clamp(sustain, 0.0f, 1440.0f);
  else
    sustain_ = 1.0f - std::clamp(sustain, 0.0f, 1000.0f) / 1000.0f;
  level_ = 0;
  attenuation_ = 0;
  enter(Stage::Delay);
}

void Envelope::enter(Stage stage) {
  stage_ = stage;
  switch (stage) {
    case Stage::Delay:
      framesLeft_ = times_.delay * rate_;
      break;
    case Stage::Attack:
      framesLeft_ = times_.attack * rate_;
      break;
    case Stage::Hold:
      level_ = 1.0f;
      attenuation_ = 0;
      framesLeft_ = times_.hold * rate_;
      break;
    default:
      framesLeft_ = 0;
      break;
  }
}

float Envelope::levelFromAttenuation() const { return centibelsToGain(attenuation_); }

void Envelope::release(float releaseSeconds) {
  if (stage_ == Stage::Finished) return;
  if (stage_ == Stage::Release) {  // a faster release may overtake a slower one
    times_.release = std::min(times_.release, releaseSeconds);
    return;
  }
  times_.release = releaseSeconds;
  if (kind_ == Kind::Volume) {
    if (stage_ == Stage::Delay) {
      stage_ = Stage::Finished;
      level_ = 0;
      return;
    }
    // From the level reached, in decibels.
    attenuation_ = level_ > 0.0f ? std::min(gainToCentibels(level_), kSilentCb) : kSilentCb;
  }
  stage_ = Stage::Release;
}

float Envelope::advance(int frames) {
  float left = static_cast<float>(frames);
  while (left > 0.0f) {
    switch (stage_) {
      case Stage::Delay:
      case Stage::Hold: {
        float used = std::min(left, framesLeft_);
        framesLeft_ -= used;
        left -= used;
        if (framesLeft_ <= 0.0f) enter(stage_ == Stage::Delay ? Stage::Attack : Stage::Decay);
        break;
      }
      case Stage::Attack: {
        if (framesLeft_ <= 0.0f) {
          enter(Stage::Hold);
          break;
        }
        float step = (1.0f - level_) / framesLeft_;
        float used = std::min(left, framesLeft_);
        level_ += step * used;
        framesLeft_ -= used;
        left -= used;
        if (framesLeft_ <= 0.0f) enter(Stage::Hold);
        break;
      }
      case Stage::Decay: {
        float seconds = left / rate_;
        float span = times_.decay > 0.0f ? seconds / times_.decay : 1.0f;
        if (kind_ == Kind::Volume) {
          attenuation_ = std::min(sustain_, attenuation_ + span * kFullRangeCb);
          level_ = levelFromAttenuation();
          if (attenuation_ >= sustain_) stage_ = Stage::Sustain;
        } else {
          level_ = std::max(sustain_, level_ - span);
          if (level_ <= sustain_) stage_ = Stage::Sustain;
        }
        left = 0;
        break;
      }
      case Stage::Sustain:
        if (kind_ == Kind::Volume && attenuation_ >= kSilentCb) {
          stage_ = Stage::Finished;
          level_ = 0;
        }
        left = 0;
        break;
      case Stage::Release: {
        float seconds = left / rate_;
        float span = times_.release > 0.0f ? seconds / times_.release : 1.0f;
        if (kind_ == Kind::Volume) {
          attenuation_ += span * kFullRangeCb;
          level_ = attenuation_ >= kSilentCb ? 0.0f : levelFromAttenuation();
        } else {
          level_ = std::max(0.0f, level_ - span);
        }
        if (level_ <= 0.0f) stage_ = Stage::Finished;
        left = 0;
        break;
      }
      case Stage::Finished:
        level_ = 0;
        left = 0;
        break;
    }
  }
  return level_;
}

}  // namespace qz::synth
