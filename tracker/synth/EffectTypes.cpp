#include "synth/EffectTypes.h"

namespace qz::synth {

Reverb::Settings reverbForXgType(std::uint8_t msb, std::uint8_t lsb) {
  //            room   damp  width level  length pre-delay
  switch (msb) {
    case 0x00:
      return {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    case 0x02:  // Room 1 to 3: smaller, from damped to bright
      if (lsb == 1) return {0.80f, 0.25f, 0.9f, 0.9f, 0.65f, 0.008f};
      if (lsb == 2) return {0.76f, 0.15f, 0.8f, 0.8f, 0.55f, 0.005f};
      return {0.78f, 0.40f, 0.9f, 0.9f, 0.70f, 0.010f};
    case 0x03:  // Stage 1 and 2
      if (lsb == 1) return {0.86f, 0.20f, 1.0f, 1.0f, 1.10f, 0.015f};
      return {0.84f, 0.30f, 1.0f, 1.0f, 1.00f, 0.012f};
    case 0x04:  // Plate: dense and bright
      return {0.85f, 0.05f, 1.0f, 1.0f, 0.80f, 0.002f};
    case 0x10:  // White Room: short, bright, narrow
      return {0.72f, 0.10f, 0.6f, 1.1f, 0.45f, 0.004f};
    case 0x11:  // Tunnel: long and dark
      return {0.93f, 0.55f, 1.0f, 0.9f, 1.55f, 0.060f};
    case 0x13:  // Basement: short and dark
      return {0.75f, 0.60f, 0.7f, 1.0f, 0.50f, 0.006f};
    default:  // Hall 1 and 2 (and types we do not know)
      if (msb == 0x01 && lsb == 1) return {0.90f, 0.25f, 1.0f, 1.0f, 1.30f, 0.030f};
      return {0.88f, 0.35f, 1.0f, 1.0f, 1.20f, 0.025f};
  }
}

DelayEffect::Settings chorusForXgType(std::uint8_t msb, std::uint8_t lsb) {
  DelayEffect::Settings s;
  //  left, right delay, sweep depth, sweep rate, feedback, crossed, level
  int variant = lsb == 8 ? 3 : lsb > 2 ? 0 : lsb;
  switch (msb) {
    case 0x00:
      s.level = 0.0f;
      return s;
    case 0x42: {  // Celeste: slow, shallow, detuned doubling
      static const DelayEffect::Settings kCeleste[4] = {
          {0.012f, 0.014f, 0.0012f, 0.35f, 0.10f, false, 0.9f},
          {0.015f, 0.017f, 0.0018f, 0.50f, 0.15f, false, 0.9f},
          {0.010f, 0.013f, 0.0008f, 0.25f, 0.05f, true, 1.0f},
          {0.018f, 0.020f, 0.0022f, 0.70f, 0.20f, false, 0.8f},
      };
      return kCeleste[variant];
    }
    case 0x43: {  // Flanger: short delays with feedback
      static const DelayEffect::Settings kFlanger[4] = {
          {0.0025f, 0.0030f, 0.0018f, 0.20f, 0.60f, false, 0.8f},
          {0.0020f, 0.0022f, 0.0015f, 0.12f, 0.75f, false, 0.8f},
          {0.0030f, 0.0035f, 0.0020f, 0.30f, -0.50f, false, 0.8f},
          {0.0015f, 0.0018f, 0.0012f, 0.45f, 0.70f, true, 0.7f},
      };
      return kFlanger[variant];
    }
    default: {  // Chorus 1 to 4 (and types we do not know)
      static const DelayEffect::Settings kChorus[4] = {
          {0.020f, 0.022f, 0.0030f, 0.80f, 0.10f, false, 1.0f},
          {0.024f, 0.027f, 0.0040f, 0.60f, 0.15f, false, 1.0f},
          {0.016f, 0.019f, 0.0025f, 1.10f, 0.05f, false, 1.0f},
          {0.028f, 0.030f, 0.0050f, 0.45f, 0.25f, true, 0.9f},
      };
      return kChorus[variant];
    }
  }
}

DelayEffect::Settings variationForXgType(std::uint8_t msb, std::uint8_t lsb) {
  switch (msb) {
    case 0x00:
      return {0.1f, 0.1f, 0.0f, 0.0f, 0.0f, false, 0.0f};
    case 0x06:  // Delay L,R
      return {0.250f, 0.375f, 0.0f, 0.0f, 0.35f, false, 0.8f};
    case 0x07:  // Echo
      return {0.425f, 0.450f, 0.0f, 0.0f, 0.50f, false, 0.7f};
    case 0x08:  // Cross Delay
      return {0.300f, 0.200f, 0.0f, 0.0f, 0.45f, true, 0.8f};
    case 0x09:  // Early reflections 1 and 2
      return lsb == 1 ? DelayEffect::Settings{0.018f, 0.026f, 0.0f, 0.0f, 0.30f, true, 0.9f}
                      : DelayEffect::Settings{0.012f, 0.019f, 0.0f, 0.0f, 0.25f, true, 0.9f};
    case 0x0A:  // Gate Reverb
      return {0.035f, 0.045f, 0.0f, 0.0f, 0.55f, true, 0.8f};
    case 0x0B:  // Reverse Gate
      return {0.060f, 0.050f, 0.0f, 0.0f, 0.60f, true, 0.7f};
    case 0x14:  // Karaoke 1 to 3: slap-backs of growing length
      return {0.080f + 0.040f * lsb, 0.090f + 0.040f * lsb, 0.0f, 0.0f, 0.40f, false, 0.8f};
    case 0x44:  // Symphonic
      return {0.020f, 0.024f, 0.0040f, 0.30f, 0.10f, false, 0.9f};
    case 0x45:  // Rotary speaker
      return {0.006f, 0.008f, 0.0020f, 6.00f, 0.00f, false, 0.9f};
    case 0x46:  // Tremolo
      return {0.004f, 0.004f, 0.0015f, 5.00f, 0.00f, false, 0.8f};
    case 0x47:  // Auto Pan
      return {0.003f, 0.009f, 0.0025f, 1.50f, 0.00f, false, 0.8f};
    case 0x48:  // Phaser 1 and 2
      return {0.002f, 0.003f, 0.0015f, lsb == 8 ? 0.9f : 0.4f, 0.50f, false, 0.7f};
    case 0x49:
    case 0x4A:
    case 0x4B:
    case 0x4C:
    case 0x4D:
    case 0x4E:  // distortion, overdrive, amp, EQ, wah: a quiet doubling
      return {0.008f, 0.011f, 0.0f, 0.0f, 0.0f, false, 0.5f};
    default:  // Delay L,C,R (and types we do not know)
      return {0.333f, 0.500f, 0.0f, 0.0f, 0.30f, false, 0.8f};
  }
}

}  // namespace qz::synth
