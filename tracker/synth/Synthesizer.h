#pragma once
// The SoundFont synthesizer: MIDI messages in, stereo sound out. The caller
// applies each message at the sample it is due (splitting render calls at
// those samples), so timing is exact whatever the block size; render never
// allocates and costs little for small blocks. The same messages at the same
// samples give the same output, bit for bit.
//
// Without a sound font it renders silence (the effect tails of what played
// before aside). A sound font that fails to load leaves the previous one in
// use. One thread at a time: a caller that renders on an audio thread and
// takes messages on another holds a lock around both.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synth/ByteSource.h"
#include "synth/Channel.h"
#include "synth/DelayEffect.h"
#include "synth/LoadResult.h"
#include "synth/Reverb.h"
#include "synth/SoundFont.h"
#include "synth/Voice.h"
#include "synth/VoiceRecipe.h"

namespace qz::synth {

constexpr int kDefaultVoiceLimit = 128;
constexpr int kChannels = 16;
// The output level: a single loud note peaks near -12 dB, leaving room for
// many voices at once (the level fluidsynth gives by default).
constexpr float kDefaultGain = 0.22f;

class Synthesizer {
 public:
  // `sampleRate` in hertz (44100 when it is not a positive number).
  explicit Synthesizer(float sampleRate, int voiceLimit = kDefaultVoiceLimit);

  LoadResult loadSoundFont(const std::string& path);
  LoadResult loadSoundFont(const void* bytes, std::size_t size);
  LoadResult loadSoundFont(ByteSource& source);
  bool hasSoundFont() const { return font_ != nullptr; }
  const SoundFont* soundFont() const { return font_.get(); }

  // A channel message: status byte and its data bytes (the second ignored
  // for the messages with one). System messages are ignored.
  void applyMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  // The same packed as the output call takes it: status lowest.
  void applyPackedMessage(std::uint32_t packed) {
    applyMessage(static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                 static_cast<std::uint8_t>(packed >> 16));
  }
  // A whole system-exclusive message, F0 to F7.
  void applySysEx(const std::uint8_t* bytes, std::size_t size);
  void applySysEx(const std::vector<std::uint8_t>& bytes) { applySysEx(bytes.data(), bytes.size()); }

  // Adds nothing: writes `frames` stereo frames, left then right.
  void render(float* interleaved, std::size_t frames);
  // The same as 16-bit points, clipped.
  void render(std::int16_t* interleaved, std::size_t frames);

  // Every note silenced at once and every channel and effect as after a
  // system reset.
  void reset();

  void setVoiceLimit(int limit);
  int voiceLimit() const { return static_cast<int>(voices_.size()); }
  int activeVoices() const;
  // How many voices the note `key` of `channel` sounds with (released ones included).
  int voicesOf(int channel, int key) const;
  // The output's overall level (kDefaultGain unless set).
  void setGain(float gain) { gain_ = gain; }
  // No voice sounds and the last block rendered was below -90 dB: what was
  // played has died away.
  bool isQuiet() const { return activeVoices() == 0 && lastPeak_ < 3.2e-5f; }
  float sampleRate() const { return sampleRate_; }

  const Reverb& reverb() const { return reverb_; }
  const DelayEffect& chorus() const { return chorus_; }
  const DelayEffect& variation() const { return variation_; }

 private:
  void noteOn(int channel, int key, int velocity);
  void noteOff(int channel, int key);
  void controlChange(int channel, int controller, int value);
  void followControllers(int channel);
  void releaseSustained(int channel);
  const Preset* presetFor(Channel& channel);
  const Preset* findPreset(int bank, int program) const;
  Voice& freeVoice(std::uint32_t startingNote);
  void renderBlock(int frames);
  void resetEffects();

  float sampleRate_;
  float gain_ = kDefaultGain;
  std::unique_ptr<SoundFont> font_;
  Channel channels_[kChannels];
  std::vector<Voice> voices_;
  std::uint32_t nextNoteId_ = 0;
  std::unique_ptr<VoiceRecipe[]> recipes_;

  Reverb reverb_;
  DelayEffect chorus_;
  DelayEffect variation_;

  float left_[kBlockFrames], right_[kBlockFrames];
  float reverbBus_[kBlockFrames], chorusBus_[kBlockFrames], variationBus_[kBlockFrames];
  float lastPeak_ = 0;
};

}  // namespace qz::synth
