#pragma once
// The song rendered to sound offline: the player walks the song on a clock
// of its own, sending into a synthesizer through an output port as it would
// to a device, and each message takes effect at the sample of the time the
// player meant it for. Frame 0 is the time the first line is due. After the
// last line its notes are released one line later, and the sound runs on
// until it has died away, at most kTailMilliseconds after the last line.
// The work goes a step at a time so the caller can show progress and give
// up between steps; the same song and sound font give the same frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "midi/OutputPort.h"
#include "playback/Playback.h"
#include "song/Model.h"
#include "synth/Synthesizer.h"

namespace qz::exports {

constexpr int kRenderRate = 44100;
constexpr int kTailMilliseconds = 5000;

// Takes rendered frames, interleaved left and right; false stops the render.
using FrameSink = std::function<bool(const std::int16_t* interleaved, std::size_t frames)>;

class SongRender {
 public:
  // `synthesizer` runs at kRenderRate with its sound font loaded; it is
  // brought into the state a newly chosen device gets.
  SongRender(song::SongModel& song, synth::Synthesizer& synthesizer, FrameSink sink);
  ~SongRender();
  SongRender(const SongRender&) = delete;
  SongRender& operator=(const SongRender&) = delete;

  enum class Step { Going, Done, SinkFailed };
  // Renders at least `frames` frames (fewer only at the end).
  Step step(std::size_t frames);
  // The line the player reaches next (past the length once all are played).
  int line() const { return line_; }
  std::uint64_t framesRendered() const { return rendered_; }
  // The frame of a time on the render's clock.
  std::uint64_t frameAt(std::uint32_t milliseconds) const;

 private:
  class Device;
  enum class Phase { Lines, Release, Tail, Done };
  bool renderTo(std::uint64_t frame);
  bool renderFrames(std::size_t frames);

  song::SongModel& song_;
  synth::Synthesizer& synth_;
  FrameSink sink_;
  std::unique_ptr<Device> device_;
  midi::OutputPort port_;
  playback::Player player_;
  Phase phase_ = Phase::Lines;
  std::uint32_t origin_ = 0;   // when the first line is due
  std::uint32_t lastDue_ = 0;  // when the last line was due
  int line_ = 1;
  std::uint64_t rendered_ = 0;
  std::vector<std::int16_t> buffer_;
};

// The 44-byte header of a 16-bit stereo PCM wave file holding `frames` frames.
std::vector<std::uint8_t> waveHeader(std::uint64_t frames, int rate = kRenderRate);

}  // namespace qz::exports
