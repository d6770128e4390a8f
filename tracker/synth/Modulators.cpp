#include "synth/Modulators.h"

#include <cmath>

namespace qz::synth {
namespace {

enum Curve { kLinear = 0, kConcave = 1, kConvex = 2, kSwitch = 3 };

// The standard's concave curve: rises as the attenuation in decibels of
// 40·log10 of the input would, so a velocity or volume at x/127 of full sounds
// 40·log10(x/127) dB down once scaled by 960 cB.
float concave(float x) {
  if (x <= 0.0f) return 0.0f;
  if (x >= 1.0f) return 1.0f;
  float y = -(40.0f / 96.0f) * std::log10(1.0f - x);
  return y > 1.0f ? 1.0f : y;
}
float convex(float x) { return 1.0f - concave(1.0f - x); }

float shaped(int curve, float x) {
  switch (curve) {
    case kConcave:
      return concave(x);
    case kConvex:
      return convex(x);
    case kSwitch:
      return x >= 0.5f ? 1.0f : 0.0f;
    default:
      return x;
  }
}

// Controllers the standard forbids as sources: bank select, data entry, the
// parameter numbers, and the channel mode messages.
bool forbiddenController(int number) {
  return number == 0 || number == 6 || number == 32 || number == 38 || (number >= 98 && number <= 101) ||
         number >= 120;
}

constexpr std::uint16_t source(int index, bool controller, bool negative, bool bipolar, int curve) {
  return static_cast<std::uint16_t>(index | (controller ? 0x80 : 0) | (negative ? 0x100 : 0) |
                                    (bipolar ? 0x200 : 0) | curve << 10);
}

constexpr int kVelocitySource = 2, kKeySource = 3, kPolyPressureSource = 10, kChannelPressureSource = 13,
              kPitchWheelSource = 14, kBendRangeSource = 16;

}  // namespace

float modulatorSource(std::uint16_t source, const Channel& channel, const NoteInputs& note, bool& valid) {
  int index = source & 0x7F;
  bool controller = (source & 0x80) != 0;
  bool negative = (source & 0x100) != 0;
  bool bipolar = (source & 0x200) != 0;
  int curve = source >> 10;
  if (curve > kSwitch) {
    valid = false;
    return 0.0f;
  }
  float raw, range, centre;  // the value, its largest value, and the bipolar centre
  if (controller) {
    if (forbiddenController(index)) {
      valid = false;
      return 0.0f;
    }
    raw = static_cast<float>(channel.controller(index));
    range = 127.0f;
    centre = 64.0f;
  } else {
    switch (index) {
      case 0:  // no controller: a constant one
        return 1.0f;
      case kVelocitySource:
        raw = static_cast<float>(note.velocity), range = 127.0f, centre = 64.0f;
        break;
      case kKeySource:
        raw = static_cast<float>(note.key), range = 127.0f, centre = 64.0f;
        break;
      case kPolyPressureSource:  // the tracker sends none; at rest
        raw = 0.0f, range = 127.0f, centre = 64.0f;
        break;
      case kChannelPressureSource:
        raw = static_cast<float>(channel.pressure()), range = 127.0f, centre = 64.0f;
        break;
      case kPitchWheelSource:
        raw = static_cast<float>(channel.pitchWheel()), range = 16383.0f, centre = 8192.0f;
        break;
      case kBendRangeSource:
        raw = channel.bendRange(), range = 127.0f, centre = 64.0f;
        break;
      default:
        valid = false;
        return 0.0f;
    }
  }
  if (!bipolar) {
    float x = raw / range;
    if (negative) x = 1.0f - x;
    return shaped(curve, x);
  }
  // Bipolar: the centre value is exactly zero.
  float b = raw >= centre ? (raw - centre) / (range - centre) : (raw - centre) / centre;
  if (negative) b = -b;
  if (curve == kSwitch) return b >= 0.0f ? 1.0f : -1.0f;
  float magnitude = shaped(curve, std::fabs(b));
  return b < 0.0f ? -magnitude : magnitude;
}

void ModulatorList::setDefaults() {
  count_ = 0;
  // The standard's defaults.
  add({source(kVelocitySource, false, true, false, kConcave), gen::kInitialAttenuation, 960, 0, 0});
  add({source(kVelocitySource, false, true, false, kLinear), gen::kInitialFilterFc, -2400, 0, 0});
  add({source(kChannelPressureSource, false, false, false, kLinear), gen::kVibLfoToPitch, 50, 0, 0});
  add({source(1, true, false, false, kLinear), gen::kVibLfoToPitch, 50, 0, 0});
  add({source(7, true, true, false, kConcave), gen::kInitialAttenuation, 960, 0, 0});
  add({source(10, true, false, true, kLinear), gen::kPan, 500, 0, 0});
  add({source(11, true, true, false, kConcave), gen::kInitialAttenuation, 960, 0, 0});
  add({source(91, true, false, false, kLinear), gen::kReverbEffectsSend, 200, 0, 0});
  add({source(93, true, false, false, kLinear), gen::kChorusEffectsSend, 200, 0, 0});
  add({source(kPitchWheelSource, false, false, true, kLinear), dest::kPitch, 12700,
       source(kBendRangeSource, false, false, false, kLinear), 0});
  // Ours: brightness opens or closes the filter by up to four octaves, the
  // attack and release times scale by up to 64 and 8 times either way, and
  // the variation send feeds the variation delay as the reverb send does.
  add({source(74, true, false, true, kLinear), gen::kInitialFilterFc, 4800, 0, 0});
  add({source(73, true, false, true, kLinear), gen::kAttackVolEnv, 7200, 0, 0});
  add({source(72, true, false, true, kLinear), gen::kReleaseVolEnv, 3600, 0, 0});
  add({source(94, true, false, false, kLinear), dest::kVariationSend, 200, 0, 0});
}

void ModulatorList::supersede(const ModulatorRecord& record) {
  for (int i = 0; i < count_; ++i) {
    if (records_[i].sameAs(record)) {
      records_[i] = record;
      return;
    }
  }
  add(record);
}

void ModulatorList::add(const ModulatorRecord& record) {
  if (count_ < kMost) records_[count_++] = record;
}

void ModulatorList::apply(const Channel& channel, const NoteInputs& note, float* values) const {
  for (int i = 0; i < count_; ++i) {
    const ModulatorRecord& m = records_[i];
    if (m.amount == 0 || m.destination >= dest::kCount || (m.destination & 0x8000)) continue;
    if (m.transform != 0 && m.transform != 2) continue;
    bool valid = true;
    float primary = modulatorSource(m.source, channel, note, valid);
    float secondary = modulatorSource(m.amountSource, channel, note, valid);
    if (!valid) continue;
    float output = primary * secondary * static_cast<float>(m.amount);
    if (m.transform == 2) output = std::fabs(output);
    values[m.destination] += output;
  }
}

}  // namespace qz::synth
