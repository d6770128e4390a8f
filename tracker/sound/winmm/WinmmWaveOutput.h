#pragma once
// The sound card through winmm's wave output: the default device (the wave
// mapper), blocks queued with waveOutWrite and refilled on a thread of our
// own as the driver marks them done.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "sound/WaveOutput.h"

namespace qz::sound {

class WinmmWaveOutput : public WaveOutput {
 public:
  WinmmWaveOutput();
  ~WinmmWaveOutput() override;
  WinmmWaveOutput(const WinmmWaveOutput&) = delete;
  WinmmWaveOutput& operator=(const WinmmWaveOutput&) = delete;

  std::string open(int rate, std::size_t blockFrames, int blocks, BlockSource source) override;
  void close() override;
  bool isOpen() const override { return device_ != nullptr; }

 private:
  struct Block;
  void refill();

  void* device_ = nullptr;  // HWAVEOUT
  void* event_ = nullptr;   // HANDLE signalled as blocks finish
  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t blockFrames_ = 0;
  BlockSource source_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace qz::sound
