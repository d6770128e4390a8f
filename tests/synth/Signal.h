#pragma once
// Measurements of rendered sound for the tests: levels, pitch and onsets.

#include <cmath>
#include <cstddef>
#include <vector>

#include "synth/Synthesizer.h"

namespace qz::synth::test {

constexpr float kRate = 44100.0f;

// One side of a stereo render.
struct Side {
  std::vector<float> points;
  float at(double seconds) const { return points[static_cast<std::size_t>(seconds * kRate)]; }
};

struct Stereo {
  Side left, right;
};

inline Stereo render(Synthesizer& synth, double seconds) {
  std::size_t frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> interleaved(frames * 2);
  synth.render(interleaved.data(), frames);
  Stereo out;
  for (std::size_t i = 0; i < frames; ++i) {
    out.left.points.push_back(interleaved[2 * i]);
    out.right.points.push_back(interleaved[2 * i + 1]);
  }
  return out;
}

inline double rms(const Side& side, double from, double to) {
  std::size_t a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
  double sum = 0;
  for (std::size_t i = a; i < b && i < side.points.size(); ++i)
    sum += double(side.points[i]) * side.points[i];
  return std::sqrt(sum / double(b - a));
}

inline double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// The frequency between the first and the last rising zero crossing of the
// window, each placed between its points by linear interpolation.
inline double frequency(const Side& side, double from, double to) {
  std::size_t a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = a + 1; i < b && i < side.points.size(); ++i) {
    float p = side.points[i - 1], q = side.points[i];
    if (p < 0.0f && q >= 0.0f) {
      double at = double(i - 1) + p / double(p - q);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * kRate / (last - first);
}

inline double cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

// The first moment from `from` on where the sound reaches `threshold`.
inline double onset(const Side& side, double from, float threshold) {
  for (std::size_t i = static_cast<std::size_t>(from * kRate); i < side.points.size(); ++i)
    if (std::fabs(side.points[i]) >= threshold) return i / double(kRate);
  return -1;
}

}  // namespace qz::synth::test
