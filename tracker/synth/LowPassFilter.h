#pragma once
// The voice's resonant low-pass filter: two poles, its cutoff in cents and
// its resonance as the height of the peak above the pass band in decibels.
// Coefficients change at block rate; the state carries across blocks.

#include <cmath>

namespace qz::synth {

class LowPassFilter {
 public:
  void reset() { x1_ = x2_ = y1_ = y2_ = 0; }

  // The cutoff in absolute cents (as the sound font gives it). Coefficients
  // are recomputed only when cutoff or resonance moved enough to hear: an
  // envelope sweeping the cutoff moves it in steps of at most 2 cents.
  void set(float cutoffCents, float resonanceDb, float sampleRate) {
    if (std::fabs(cutoffCents - cutoff_) < 2.0f && resonanceDb == resonance_) return;
    cutoff_ = cutoffCents;
    float cutoffHertz = 8.175799f * std::exp2(cutoffCents / 1200.0f);
    float nyquistGuard = 0.45f * sampleRate;
    if (cutoffHertz > nyquistGuard) cutoffHertz = nyquistGuard;
    resonance_ = resonanceDb;
    // The peak's height sets Q; without resonance the response is the flat
    // Butterworth one.
    float q = 0.7071f * std::pow(10.0f, resonanceDb / 20.0f);
    float w = 2.0f * 3.14159265f * cutoffHertz / sampleRate;
    float alpha = std::sin(w) / (2.0f * q);
    float cosw = std::cos(w);
    float a0 = 1.0f + alpha;
    // A resonant peak is kept from making the voice louder than it was
    // meant to be: the pass band drops by half the peak's height.
    float gain = 1.0f / std::sqrt(q / 0.7071f);
    b0_ = (1.0f - cosw) * 0.5f / a0 * gain;
    b1_ = (1.0f - cosw) / a0 * gain;
    b2_ = b0_;
    a1_ = -2.0f * cosw / a0;
    a2_ = (1.0f - alpha) / a0;
  }

  float process(float x) {
    // The previous output enters last: everything else is ready before it,
    // so one multiply and one subtraction separate output from output.
    float ready = b0_ * x + b1_ * x1_ + b2_ * x2_ - a2_ * y2_;
    float y = ready - a1_ * y1_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
  float cutoff_ = -1, resonance_ = -1;
};

}  // namespace qz::synth
