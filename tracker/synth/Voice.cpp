#include "synth/Voice.h"

#include <algorithm>
#include <cmath>

#include "synth/Units.h"

namespace qz::synth {
namespace {

constexpr float kPointScale = 1.0f / 32768.0f;
constexpr double kFixedOne = 4294967296.0;  // 1.0 in the 32.32 position
// A voice cut by its exclusive class or all sound off fades over this (for
// the full 100 dB), fast but without a click.
constexpr float kCutSeconds = 0.01f;
constexpr float kZoneAttenuationShare = 0.4f;
constexpr float kInaudible = 1e-5f;

std::uint32_t clampPoint(std::int64_t point, std::uint32_t low, std::uint32_t high) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(point, low, high));
}

// An LFO's rate within the standard's range, 0.001 to 100 Hz.
float lfoHertz(float cents) { return absoluteCentsToHertz(std::clamp(cents, -16000.0f, 4500.0f)); }

float hermite(float s0, float s1, float s2, float s3, float f) {
  float c1 = 0.5f * (s2 - s0);
  float c2 = s0 - 2.5f * s1 + 2.0f * s2 - 0.5f * s3;
  float c3 = 0.5f * (s3 - s0) + 1.5f * (s1 - s2);
  return ((c3 * f + c2) * f + c1) * f + s1;
}

}  // namespace

void Voice::start(const VoiceRecipe& recipe, const std::int16_t* pool, const Channel& channel,
                  int channelNumber, int key, int velocity, std::uint32_t noteId, float outputRate) {
  std::copy(recipe.generators, recipe.generators + dest::kCount, generators_);
  modulators_ = recipe.modulators;
  channel_ = channelNumber;
  key_ = key;
  noteId_ = noteId;
  outputRate_ = outputRate;
  state_ = State::Held;
  // A zone may fix the key and velocity its sample plays with.
  note_.key =
      generators_[gen::kKeynum] >= 0 && generators_[gen::kKeynum] <= 127 ? generators_[gen::kKeynum] : key;
  note_.velocity = generators_[gen::kVelocity] > 0 && generators_[gen::kVelocity] <= 127
                       ? generators_[gen::kVelocity]
                       : velocity;
  exclusiveClass_ = generators_[gen::kExclusiveClass];

  const Sample& sample = *recipe.sample;
  pool_ = pool;
  const int* g = generators_;
  start_ = clampPoint(
      std::int64_t{sample.start} + g[gen::kStartAddrsOffset] + 32768ll * g[gen::kStartAddrsCoarseOffset],
      sample.start, sample.end - 1);
  end_ =
      clampPoint(std::int64_t{sample.end} + g[gen::kEndAddrsOffset] + 32768ll * g[gen::kEndAddrsCoarseOffset],
                 start_ + 1, sample.end);
  loopStart_ = clampPoint(std::int64_t{sample.loopStart} + g[gen::kStartLoopAddrsOffset] +
                              32768ll * g[gen::kStartLoopAddrsCoarseOffset],
                          start_, end_);
  loopEnd_ = clampPoint(std::int64_t{sample.loopEnd} + g[gen::kEndLoopAddrsOffset] +
                            32768ll * g[gen::kEndLoopAddrsCoarseOffset],
                        start_, end_);
  loopMode_ = g[gen::kSampleModes] & 3;
  if (loopMode_ == 2 || loopEnd_ <= loopStart_ + 1) loopMode_ = 0;
  position_ = std::uint64_t{start_} << 32;
  sampleEnded_ = false;

  computeValues(channel);
  int rootKey = g[gen::kOverridingRootKey] >= 0 && g[gen::kOverridingRootKey] <= 127
                    ? g[gen::kOverridingRootKey]
                    : sample.originalKey;
  // The pitch that does not move while the note sounds, in cents of the
  // sample's own rate: key against root key, tuning, and the sample's rate
  // against the output's.
  float rateCents = 1200.0f * std::log2(static_cast<float>(sample.sampleRate) / outputRate);
  pitchCents_ = static_cast<float>(note_.key - rootKey) * static_cast<float>(g[gen::kScaleTuning]) +
                static_cast<float>(g[gen::kCoarseTune]) * 100.0f + static_cast<float>(g[gen::kFineTune]) +
                static_cast<float>(sample.pitchCorrection) + rateCents;
  applyValues();

  // Times within the standard's ranges: none longer than about 100 s.
  auto seconds = [&](int destination, float extra = 0.0f) {
    return timecentsToSeconds(std::clamp(value(destination) + extra, -12000.0f, 8000.0f));
  };
  float keyFrom60 = static_cast<float>(60 - note_.key);
  Envelope::Times volume{seconds(gen::kDelayVolEnv), seconds(gen::kAttackVolEnv),
                         seconds(gen::kHoldVolEnv, value(gen::kKeynumToVolEnvHold) * keyFrom60),
                         seconds(gen::kDecayVolEnv, value(gen::kKeynumToVolEnvDecay) * keyFrom60),
                         seconds(gen::kReleaseVolEnv)};
  volumeEnvelope_.start(Envelope::Kind::Volume, volume, value(gen::kSustainVolEnv), outputRate);
  Envelope::Times modulation{seconds(gen::kDelayModEnv), seconds(gen::kAttackModEnv),
                             seconds(gen::kHoldModEnv, value(gen::kKeynumToModEnvHold) * keyFrom60),
                             seconds(gen::kDecayModEnv, value(gen::kKeynumToModEnvDecay) * keyFrom60),
                             seconds(gen::kReleaseModEnv)};
  modulationEnvelope_.start(Envelope::Kind::Modulation, modulation, value(gen::kSustainModEnv), outputRate);
  modulationLfo_.start(seconds(gen::kDelayModLfo), lfoHertz(value(gen::kFreqModLfo)), outputRate);
  vibratoLfo_.start(seconds(gen::kDelayVibLfo), lfoHertz(value(gen::kFreqVibLfo)), outputRate);
  filter_.reset();
  lastLeft_ = lastRight_ = lastReverb_ = lastChorus_ = lastVariation_ = 0;
}

void Voice::computeValues(const Channel& channel) {
  for (int d = 0; d < dest::kCount; ++d) values_[d] = static_cast<float>(generators_[d]);
  // Sound fonts are voiced on hardware that applies 0.4 of the attenuation a
  // zone gives (the modulators' share counts in full): played as written,
  // quiet instruments would sound up to 9 dB too soft beside the others.
  values_[gen::kInitialAttenuation] *= kZoneAttenuationShare;
  modulators_.apply(channel, note_, values_);
}

void Voice::applyValues() {
  attenuationCb_ = std::clamp(value(gen::kInitialAttenuation), 0.0f, 1440.0f);
  gain_ = centibelsToGain(attenuationCb_);
  // Equal power: the centre sounds 3 dB down on each side.
  float pan = std::clamp(value(gen::kPan), -500.0f, 500.0f);
  float angle = (pan + 500.0f) / 1000.0f * 1.5707963f;
  panLeft_ = std::cos(angle);
  panRight_ = std::sin(angle);
  reverbSend_ = std::clamp(value(gen::kReverbEffectsSend), 0.0f, 1000.0f) / 1000.0f;
  chorusSend_ = std::clamp(value(gen::kChorusEffectsSend), 0.0f, 1000.0f) / 1000.0f;
  variationSend_ = std::clamp(value(dest::kVariationSend), 0.0f, 1000.0f) / 1000.0f;
  filterCents_ = std::clamp(value(gen::kInitialFilterFc), 1500.0f, 13500.0f);
  filterResonanceDb = std::clamp(value(gen::kInitialFilterQ), 0.0f, 960.0f) / 10.0f;
  // A filter wide open without resonance, and never moved by an envelope or
  // LFO, is left out.
  filterOn_ = filterCents_ < 13500.0f || filterResonanceDb > 0.0f || value(gen::kModLfoToFilterFc) != 0.0f ||
              value(gen::kModEnvToFilterFc) != 0.0f;
  modulationLfo_.setFrequency(lfoHertz(value(gen::kFreqModLfo)));
  vibratoLfo_.setFrequency(lfoHertz(value(gen::kFreqVibLfo)));
}

void Voice::followControllers(const Channel& channel) {
  if (state_ == State::Free) return;
  computeValues(channel);
  applyValues();
}

void Voice::keyUp(bool pedalDown) {
  if (state_ != State::Held) return;
  if (pedalDown)
    state_ = State::Sustained;
  else
    release();
}

void Voice::release() {
  if (state_ == State::Free || state_ == State::Released) return;
  state_ = State::Released;
  volumeEnvelope_.release(timecentsToSeconds(std::clamp(value(gen::kReleaseVolEnv), -12000.0f, 8000.0f)));
  modulationEnvelope_.release(timecentsToSeconds(std::clamp(value(gen::kReleaseModEnv), -12000.0f, 8000.0f)));
}

void Voice::cut() {
  if (state_ == State::Free) return;
  state_ = State::Released;
  volumeEnvelope_.release(kCutSeconds);
  modulationEnvelope_.release(kCutSeconds);
}

float Voice::sampleAt(std::uint64_t index) const {
  bool looping = loopMode_ == 1 || (loopMode_ == 3 && state_ != State::Released);
  if (looping && index >= loopEnd_) index = loopStart_ + (index - loopStart_) % (loopEnd_ - loopStart_);
  if (index >= end_) return 0.0f;
  return static_cast<float>(pool_[index]);
}

int Voice::generateMono(int frames, float* out) {
  const double step = std::exp2(static_cast<double>(std::clamp(pitchCents_, -24000.0f, 12000.0f)) / 1200.0);
  const std::uint64_t increment = static_cast<std::uint64_t>(step * kFixedOne);
  const bool looping = loopMode_ == 1 || (loopMode_ == 3 && state_ != State::Released);
  const std::uint32_t limit = looping ? loopEnd_ : end_;
  // Positions from which all four points lie inside the sample (or the
  // loop) need no checks: the inner loop runs over those.
  const std::uint64_t firstSafe = (std::uint64_t{start_} + 1) << 32;
  const std::uint64_t pastSafe = limit >= 2 ? std::uint64_t{limit - 2} << 32 : 0;
  int i = 0;
  while (i < frames) {
    if (position_ >= firstSafe && position_ < pastSafe) {
      for (; i < frames && position_ < pastSafe; ++i) {
        const std::int16_t* p = pool_ + (position_ >> 32);
        float f = static_cast<float>(position_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        out[i] = hermite(p[-1], p[0], p[1], p[2], f) * kPointScale;
        position_ += increment;
      }
      continue;
    }
    // Near the start, the end or the loop's end: one point at a time.
    std::uint64_t index = position_ >> 32;
    if (looping) {
      if (index >= loopEnd_) {
        std::uint64_t length = loopEnd_ - loopStart_;
        position_ -= ((index - loopStart_) / length * length) << 32;
        index = position_ >> 32;
      }
    } else if (index >= end_) {
      sampleEnded_ = true;
      break;
    }
    float f = static_cast<float>(position_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    float s0 = index > start_ ? static_cast<float>(pool_[index - 1]) : static_cast<float>(pool_[index]);
    float s1 = static_cast<float>(pool_[index]);
    out[i++] = hermite(s0, s1, sampleAt(index + 1), sampleAt(index + 2), f) * kPointScale;
    position_ += increment;
  }
  for (int rest = i; rest < frames; ++rest) out[rest] = 0.0f;
  return i;
}

void Voice::render(int frames, const Buses& buses) {
  if (state_ == State::Free) return;
  float modulationEnvelope = modulationEnvelope_.level();
  modulationEnvelope_.advance(frames);
  float modulationLfo = modulationLfo_.advance(frames);
  float vibratoLfo = vibratoLfo_.advance(frames);
  float volumeEnvelope = volumeEnvelope_.advance(frames);

  float savedPitch = pitchCents_;
  pitchCents_ += value(dest::kPitch) + modulationEnvelope * value(gen::kModEnvToPitch) +
                 modulationLfo * value(gen::kModLfoToPitch) + vibratoLfo * value(gen::kVibLfoToPitch);
  float mono[kBlockFrames];
  generateMono(frames, mono);
  if (filterOn_) {
    float cents = filterCents_ + modulationEnvelope * value(gen::kModEnvToFilterFc) +
                  modulationLfo * value(gen::kModLfoToFilterFc);
    filter_.set(std::clamp(cents, 1500.0f, 13500.0f), filterResonanceDb, outputRate_);
    for (int i = 0; i < frames; ++i) mono[i] = filter_.process(mono[i]);
  }
  pitchCents_ = savedPitch;

  // The modulation LFO's tremolo moves the attenuation, which stays
  // within 0 to 144 dB.
  float lfoVolume = value(gen::kModLfoToVolume);
  float gain = lfoVolume != 0.0f
                   ? centibelsToGain(std::clamp(attenuationCb_ + modulationLfo * lfoVolume, 0.0f, 1440.0f))
                   : gain_;
  float amplitude = gain * volumeEnvelope;
  float left = amplitude * panLeft_, right = amplitude * panRight_;
  float reverb = amplitude * reverbSend_, chorus = amplitude * chorusSend_,
        variation = amplitude * variationSend_;
  float perFrame = 1.0f / static_cast<float>(frames);
  // Each gain ramps across the block from where the last one left it (the
  // ramp written without a running sum, so the loops vectorise).
  auto send = [&](float* bus, float from, float to) {
    if (from == 0.0f && to == 0.0f) return;
    float d = (to - from) * perFrame;
    for (int i = 0; i < frames; ++i) bus[i] += mono[i] * (from + d * static_cast<float>(i + 1));
  };
  send(buses.left, lastLeft_, left);
  send(buses.right, lastRight_, right);
  send(buses.reverb, lastReverb_, reverb);
  send(buses.chorus, lastChorus_, chorus);
  send(buses.variation, lastVariation_, variation);
  lastLeft_ = left, lastRight_ = right, lastReverb_ = reverb, lastChorus_ = chorus,
  lastVariation_ = variation;

  // A released voice below -100 dB adds less than a step of 16-bit output:
  // it ends rather than take its share of the time to the end of its release.
  bool inaudible = state_ == State::Released && amplitude < kInaudible;
  if (volumeEnvelope_.finished() || sampleEnded_ || inaudible) state_ = State::Free;
}

}  // namespace qz::synth
