#include "synth/Synthesizer.h"

#include <algorithm>
#include <cmath>

#include "synth/EffectTypes.h"
#include "synth/SoundFontReader.h"
#include "synth/SysEx.h"

namespace qz::synth {
namespace {

constexpr int kDrumBank = 128;
constexpr float kLongestChorusSeconds = 0.1f;
constexpr float kLongestEchoSeconds = 1.0f;

}  // namespace

Synthesizer::Synthesizer(float sampleRate, int voiceLimit)
    : sampleRate_(sampleRate > 0.0f ? sampleRate : 44100.0f),
      recipes_(new VoiceRecipe[kMostVoicesPerNote]),
      reverb_(sampleRate_),
      chorus_(sampleRate_, kLongestChorusSeconds),
      variation_(sampleRate_, kLongestEchoSeconds) {
  for (int c = 0; c < kChannels; ++c) channels_[c] = Channel(c);
  setVoiceLimit(voiceLimit);
  resetEffects();
}

LoadResult Synthesizer::loadSoundFont(const std::string& path) {
  FileSource file(path);
  if (!file.isOpen()) return LoadResult::failure("The file cannot be opened.");
  return loadSoundFont(file);
}

LoadResult Synthesizer::loadSoundFont(const void* bytes, std::size_t size) {
  MemorySource memory(bytes, size);
  return loadSoundFont(memory);
}

LoadResult Synthesizer::loadSoundFont(ByteSource& source) {
  auto font = std::make_unique<SoundFont>();
  LoadResult result = readSoundFont(source, *font);
  if (!result) return result;
  // The voices play from the old sound font's samples: they end with it.
  for (Voice& voice : voices_) voice.stop();
  font_ = std::move(font);
  for (Channel& channel : channels_) channel.forgetPreset();
  return result;
}

void Synthesizer::setVoiceLimit(int limit) {
  limit = std::clamp(limit, 1, 1024);
  voices_.resize(static_cast<std::size_t>(limit));
}

int Synthesizer::activeVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.isFree(); }));
}

int Synthesizer::voicesOf(int channel, int key) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return !v.isFree() && v.channel() == channel && v.key() == key;
  }));
}

void Synthesizer::resetEffects() {
  reverb_.setSettings(reverbForXgType(kDefaultReverbType, 0));
  chorus_.setSettings(chorusForXgType(kDefaultChorusType, 0));
  variation_.setSettings(variationForXgType(kDefaultVariationType, 0));
}

void Synthesizer::reset() {
  for (Voice& voice : voices_) voice.stop();
  for (Channel& channel : channels_) channel.resetAll();
  resetEffects();
}

const Preset* Synthesizer::findPreset(int bank, int program) const {
  const auto& presets = font_->presets;
  auto at = std::lower_bound(presets.begin(), presets.end(), std::make_pair(bank, program),
                             [](const Preset& p, const std::pair<int, int>& key) {
                               return p.bank != key.first ? p.bank < key.first : p.program < key.second;
                             });
  if (at == presets.end() || at->bank != bank || at->program != program) return nullptr;
  return &*at;
}

const Preset* Synthesizer::presetFor(Channel& channel) {
  if (!font_) return nullptr;
  if (!channel.presetChosen()) {
    int bank = channel.soundFontBank();
    const Preset* preset = findPreset(bank, channel.program());
    // A variation the sound font lacks plays its program's bank 0 voice; a
    // kit it lacks, the standard kit.
    if (!preset && bank != kDrumBank) preset = findPreset(0, channel.program());
    if (!preset && bank == kDrumBank) preset = findPreset(kDrumBank, 0);
    channel.choosePreset(preset);
  }
  return channel.preset();
}

Voice& Synthesizer::freeVoice(std::uint32_t startingNote) {
  for (Voice& voice : voices_)
    if (voice.isFree()) return voice;
  // None free: steal a released voice before a held one, the quietest of
  // its kind first, never one the same note just started.
  Voice* chosen = nullptr;
  auto rank = [](const Voice& v) { return v.state() == Voice::State::Released ? 0 : 1; };
  for (Voice& voice : voices_) {
    if (voice.noteId() == startingNote) continue;
    if (!chosen || rank(voice) < rank(*chosen) ||
        (rank(voice) == rank(*chosen) && voice.loudness() < chosen->loudness()))
      chosen = &voice;
  }
  if (!chosen) chosen = &voices_.front();
  chosen->stop();
  return *chosen;
}

void Synthesizer::noteOn(int channelNumber, int key, int velocity) {
  Channel& channel = channels_[channelNumber];
  const Preset* preset = presetFor(channel);
  if (!preset) return;
  // A key struck again releases its earlier note.
  for (Voice& voice : voices_)
    if (voice.channel() == channelNumber && voice.key() == key &&
        (voice.state() == Voice::State::Held || voice.state() == Voice::State::Sustained))
      voice.release();
  int count = voicesForNote(*font_, *preset, key, velocity, recipes_.get());
  std::uint32_t noteId = ++nextNoteId_;
  for (int i = 0; i < count; ++i) {
    const VoiceRecipe& recipe = recipes_[i];
    int exclusiveClass = recipe.generators[gen::kExclusiveClass];
    if (exclusiveClass != 0) {
      for (Voice& voice : voices_)
        if (!voice.isFree() && voice.channel() == channelNumber && voice.exclusiveClass() == exclusiveClass &&
            voice.noteId() != noteId)
          voice.cut();
    }
    freeVoice(noteId).start(recipe, font_->pool.data(), channel, channelNumber, key, velocity, noteId,
                            sampleRate_);
  }
}

void Synthesizer::noteOff(int channelNumber, int key) {
  bool pedal = channels_[channelNumber].sustainPedal();
  for (Voice& voice : voices_)
    if (voice.channel() == channelNumber && voice.key() == key) voice.keyUp(pedal);
}

void Synthesizer::releaseSustained(int channelNumber) {
  for (Voice& voice : voices_)
    if (voice.channel() == channelNumber && voice.state() == Voice::State::Sustained) voice.release();
}

void Synthesizer::followControllers(int channelNumber) {
  for (Voice& voice : voices_)
    if (!voice.isFree() && voice.channel() == channelNumber)
      voice.followControllers(channels_[channelNumber]);
}

void Synthesizer::controlChange(int channelNumber, int controller, int value) {
  Channel& channel = channels_[channelNumber];
  switch (controller) {
    case 120:  // all sound off
      for (Voice& voice : voices_)
        if (voice.channel() == channelNumber) voice.cut();
      return;
    case 123:  // all notes off, and the mode messages that imply it
    case 124:
    case 125:
    case 126:
    case 127:
      for (Voice& voice : voices_)
        if (voice.channel() == channelNumber) voice.keyUp(channel.sustainPedal());
      return;
    default:
      break;
  }
  bool pedalWasDown = channel.sustainPedal();
  bool changed = channel.controlChange(controller, value);
  if (pedalWasDown && !channel.sustainPedal()) releaseSustained(channelNumber);
  if (changed) followControllers(channelNumber);
}

void Synthesizer::applyMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  if (status < 0x80 || status >= 0xF0) return;
  int channel = status & 0x0F;
  data1 &= 0x7F;
  data2 &= 0x7F;
  switch (status & 0xF0) {
    case 0x80:
      noteOff(channel, data1);
      break;
    case 0x90:
      if (data2 == 0)
        noteOff(channel, data1);
      else
        noteOn(channel, data1, data2);
      break;
    case 0xB0:
      controlChange(channel, data1, data2);
      break;
    case 0xC0:
      channels_[channel].programChange(data1);
      break;
    case 0xD0:
      channels_[channel].channelPressure(data1);
      followControllers(channel);
      break;
    case 0xE0:
      channels_[channel].pitchWheel(data1 | data2 << 7);
      followControllers(channel);
      break;
    default:  // polyphonic key pressure: not followed
      break;
  }
}

void Synthesizer::applySysEx(const std::uint8_t* bytes, std::size_t size) {
  SysExAction action = readSysEx(bytes, size);
  switch (action.kind) {
    case SysExAction::Kind::SystemReset:
      reset();
      break;
    case SysExAction::Kind::ReverbType:
      reverb_.setSettings(reverbForXgType(action.msb, action.lsb));
      break;
    case SysExAction::Kind::ChorusType:
      chorus_.setSettings(chorusForXgType(action.msb, action.lsb));
      break;
    case SysExAction::Kind::VariationType:
      variation_.setSettings(variationForXgType(action.msb, action.lsb));
      break;
    case SysExAction::Kind::Ignored:
      break;
  }
}

void Synthesizer::renderBlock(int frames) {
  std::fill(left_, left_ + frames, 0.0f);
  std::fill(right_, right_ + frames, 0.0f);
  std::fill(reverbBus_, reverbBus_ + frames, 0.0f);
  std::fill(chorusBus_, chorusBus_ + frames, 0.0f);
  std::fill(variationBus_, variationBus_ + frames, 0.0f);
  Buses buses{left_, right_, reverbBus_, chorusBus_, variationBus_};
  for (Voice& voice : voices_)
    if (!voice.isFree()) voice.render(frames, buses);
  // The effect units run even without input, so their tails ring out.
  reverb_.process(reverbBus_, left_, right_, frames);
  chorus_.process(chorusBus_, left_, right_, frames);
  variation_.process(variationBus_, left_, right_, frames);
  float peak = 0;
  for (int i = 0; i < frames; ++i) {
    left_[i] *= gain_;
    right_[i] *= gain_;
    peak = std::max(peak, std::max(std::fabs(left_[i]), std::fabs(right_[i])));
  }
  lastPeak_ = peak;
}

void Synthesizer::render(float* interleaved, std::size_t frames) {
  while (frames > 0) {
    int block = static_cast<int>(std::min<std::size_t>(frames, kBlockFrames));
    renderBlock(block);
    for (int i = 0; i < block; ++i) {
      interleaved[2 * i] = left_[i];
      interleaved[2 * i + 1] = right_[i];
    }
    interleaved += 2 * block;
    frames -= static_cast<std::size_t>(block);
  }
}

void Synthesizer::render(std::int16_t* interleaved, std::size_t frames) {
  auto point = [](float x) {
    float scaled = std::clamp(x * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<std::int16_t>(std::lrint(scaled));
  };
  while (frames > 0) {
    int block = static_cast<int>(std::min<std::size_t>(frames, kBlockFrames));
    renderBlock(block);
    for (int i = 0; i < block; ++i) {
      interleaved[2 * i] = point(left_[i]);
      interleaved[2 * i + 1] = point(right_[i]);
    }
    interleaved += 2 * block;
    frames -= static_cast<std::size_t>(block);
  }
}

}  // namespace qz::synth
