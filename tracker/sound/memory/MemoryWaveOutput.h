#pragma once
// A sound output for tests: it plays nothing by itself; the test asks for
// blocks as the sound card would, and reads back every frame they held.

#include <vector>

#include "sound/WaveOutput.h"

namespace qz::sound {

class MemoryWaveOutput : public WaveOutput {
 public:
  // Opening fails with `reason`, as on a machine without sound output.
  void setOpenFails(std::string reason) { failure_ = std::move(reason); }

  // Asks the source for `blocks` blocks, as the card does when they have played.
  void play(int blocks);
  // Every frame played so far, interleaved.
  const std::vector<std::int16_t>& played() const { return played_; }
  std::size_t blockFrames() const { return blockFrames_; }
  int queuedBlocks() const { return blocks_; }
  int opens() const { return opens_; }

  std::string open(int rate, std::size_t blockFrames, int blocks, BlockSource source) override;
  void close() override;
  bool isOpen() const override { return static_cast<bool>(source_); }

 private:
  std::string failure_;
  BlockSource source_;
  std::size_t blockFrames_ = 0;
  int blocks_ = 0;
  int opens_ = 0;
  std::vector<std::int16_t> played_;
};

}  // namespace qz::sound
