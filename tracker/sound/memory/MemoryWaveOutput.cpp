#include "sound/memory/MemoryWaveOutput.h"

namespace qz::sound {

std::string MemoryWaveOutput::open(int, std::size_t blockFrames, int blocks, BlockSource source) {
  if (!failure_.empty()) return failure_;
  source_ = std::move(source);
  blockFrames_ = blockFrames;
  blocks_ = blocks;
  ++opens_;
  return "";
}

void MemoryWaveOutput::close() { source_ = nullptr; }

void MemoryWaveOutput::play(int blocks) {
  if (!source_) return;
  std::vector<std::int16_t> block(blockFrames_ * 2);
  for (int b = 0; b < blocks; ++b) {
    source_(block.data(), blockFrames_);
    played_.insert(played_.end(), block.begin(), block.end());
  }
}

}  // namespace qz::sound
