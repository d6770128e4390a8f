#pragma once
// The sound card as the built-in synthesizer plays through it: a stream of
// 16-bit stereo blocks that the output asks for, on a thread of its own, as
// fast as it plays them. The product uses winmm's wave output; tests use
// the memory one, whose blocks the test asks for.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qz::sound {

// Fills one block of `frames` frames, interleaved left and right. Called on
// the output's own thread, one call at a time.
using BlockSource = std::function<void(std::int16_t* interleaved, std::size_t frames)>;

class WaveOutput {
 public:
  virtual ~WaveOutput() = default;
  // Starts the stream: `blocks` blocks of `blockFrames` frames are queued at
  // once and each is refilled as it finishes playing. On failure (a machine
  // without any sound output) returns the system's reason; "" on success.
  virtual std::string open(int rate, std::size_t blockFrames, int blocks, BlockSource source) = 0;
  // Stops the stream; no call of the source runs once this returns.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
};

}  // namespace qz::sound
