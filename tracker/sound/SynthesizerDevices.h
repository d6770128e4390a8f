#pragma once
// The system's MIDI devices with the built-in synthesizer as one more output
// after them, always there. Whatever the port sends it goes into the
// SoundFont synthesizer, which plays through the sound card in small blocks;
// each message takes effect at the sample of its due time (the time the
// player meant it for, else the time it was sent) plus a fixed latency that
// covers the blocks already queued, so lines stay exactly a line apart in
// the sound whatever the block size. Everything else goes to the system.
//
// The synthesizer renders on the sound output's thread and takes sound
// fonts on the program's: a lock keeps them apart, and the messages reach
// it through a queue of their own so sending never waits for a render.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "midi/MidiSystem.h"
#include "sound/WaveOutput.h"
#include "synth/Synthesizer.h"

namespace qz::sound {

constexpr int kSynthesizerRate = 44100;
// 256 frames (5.8 ms) a block, four queued, and 10 ms for the loop to come
// round late: 33 ms from a message's due time to its sound.
constexpr std::size_t kDefaultBlockFrames = 256;
constexpr int kQueuedBlocks = 4;
constexpr std::size_t kLatenessFrames = kSynthesizerRate / 100;
constexpr const char* kBuiltInSynthesizerName = "Built-in synthesizer";

class SynthesizerDevices : public midi::MidiSystem {
 public:
  // Without an output (`output` null) the synthesizer is silent, as on a
  // machine without sound output.
  SynthesizerDevices(midi::MidiSystem& system, WaveOutput* output,
                     std::size_t blockFrames = kDefaultBlockFrames);
  ~SynthesizerDevices() override;

  // The built-in synthesizer's device number: after the system's devices.
  int builtInDevice() { return system_.outputCount(); }
  // The previous sound font stays in use when this one fails.
  synth::LoadResult loadSoundFont(const std::string& path);
  // The path of the sound font in use, or "" before one loaded.
  const std::string& soundFontPath() const { return soundFontPath_; }
  // Why the sound card did not open when the synthesizer was last opened, or
  // "" while it plays. Without one it goes on silently.
  const std::string& soundProblem() const { return soundProblem_; }
  // Frames from a message's due time to its sound: whatever is queued when
  // it comes, and how late it may come.
  std::size_t latencyFrames() const { return blockFrames_ * kQueuedBlocks + kLatenessFrames; }

  // ---- MidiSystem
  int outputCount() override { return system_.outputCount() + 1; }
  std::string outputName(int device) override;
  midi::Handle openOutput(int device) override;
  void sendShort(midi::Handle out, midi::ShortMessage message) override;
  void sendShortDue(midi::Handle out, midi::ShortMessage message, std::uint32_t due) override;
  midi::Result sendLong(midi::Handle out, const std::uint8_t* data, std::size_t size,
                        midi::LongStep* failedStep) override;
  std::string errorText(midi::Result code) override { return system_.errorText(code); }
  void resetOutput(midi::Handle out) override;
  void closeOutput(midi::Handle out) override;

  int inputCount() override { return system_.inputCount(); }
  std::string inputName(int device) override { return system_.inputName(device); }
  midi::Handle openInput(int device, midi::InputCallback callback) override {
    return system_.openInput(device, std::move(callback));
  }
  void startInput(midi::Handle in) override { system_.startInput(in); }
  void stopInput(midi::Handle in) override { system_.stopInput(in); }
  void resetInput(midi::Handle in) override { system_.resetInput(in); }
  void closeInput(midi::Handle in) override { system_.closeInput(in); }
  std::uint32_t now() override { return system_.now(); }
  void beginPreciseTiming() override { system_.beginPreciseTiming(); }
  void endPreciseTiming() override { system_.endPreciseTiming(); }

 private:
  struct Timed {
    std::uint64_t frame;
    std::uint32_t packed = 0;         // a short message, unless one of the two below
    std::vector<std::uint8_t> sysEx;  // a whole system-exclusive message
    bool silence = false;             // every note ended at once
  };
  static bool isBuiltIn(midi::Handle h);
  void queue(std::uint32_t time, Timed message);
  // On the output's thread.
  void fill(std::int16_t* interleaved, std::size_t frames);
  void apply(const Timed& message);

  midi::MidiSystem& system_;
  WaveOutput* output_;
  const std::size_t blockFrames_;
  std::string soundFontPath_;
  std::string soundProblem_;
  bool open_ = false;

  std::mutex synthLock_;
  synth::Synthesizer synth_;
  // The synthesizer renders a block of its own from each message on (as the
  // export does), not the sound card's: the same messages at the same frames
  // give the same sound whatever the card's block size. What it rendered
  // past the card's block waits here for the next one.
  std::int16_t staged_[2 * synth::kBlockFrames];
  std::size_t stagedFrom_ = 0, stagedTo_ = 0;
  std::uint64_t rendered_ = 0;  // frames the synthesizer rendered since the stream started

  std::mutex queueLock_;
  std::deque<Timed> queue_;      // in frame order
  std::uint32_t startTime_ = 0;  // the clock when frame 0 was due
  std::uint64_t lastFrame_ = 0;  // no message goes before one sent earlier
  std::vector<Timed> due_;       // the output thread's messages of one block
};

}  // namespace qz::sound
