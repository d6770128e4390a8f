#include "sound/winmm/WinmmWaveOutput.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

namespace qz::sound {

struct WinmmWaveOutput::Block {
  WAVEHDR header{};
  std::vector<std::int16_t> points;
};

namespace {
HWAVEOUT deviceOf(void* p) { return static_cast<HWAVEOUT>(p); }

std::string errorTextOf(MMRESULT code) {
  char text[MAXERRORLENGTH] = {};
  if (waveOutGetErrorTextA(code, text, sizeof text) != MMSYSERR_NOERROR)
    return "error " + std::to_string(code);
  return text;
}
}  // namespace

WinmmWaveOutput::WinmmWaveOutput() = default;

WinmmWaveOutput::~WinmmWaveOutput() { close(); }

std::string WinmmWaveOutput::open(int rate, std::size_t blockFrames, int blocks, BlockSource source) {
  close();
  if (waveOutGetNumDevs() == 0) return "The system offers no sound output device.";
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!event_) return "cannot create an event";
  HWAVEOUT device = nullptr;
  MMRESULT opened =
      waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event_), 0, CALLBACK_EVENT);
  if (opened != MMSYSERR_NOERROR) {
    CloseHandle(static_cast<HANDLE>(event_));
    event_ = nullptr;
    return errorTextOf(opened);
  }
  device_ = device;
  source_ = std::move(source);
  blockFrames_ = blockFrames;
  for (int b = 0; b < blocks; ++b) {
    auto block = std::make_unique<Block>();
    block->points.assign(blockFrames * 2, 0);
    block->header.lpData = reinterpret_cast<LPSTR>(block->points.data());
    block->header.dwBufferLength = static_cast<DWORD>(blockFrames * 4);
    waveOutPrepareHeader(device, &block->header, sizeof(WAVEHDR));
    blocks_.push_back(std::move(block));
  }
  // The whole queue is filled and written at once; each block is refilled
  // when the driver has played it.
  for (auto& block : blocks_) {
    source_(block->points.data(), blockFrames_);
    waveOutWrite(device, &block->header, sizeof(WAVEHDR));
  }
  stopping_ = false;
  thread_ = std::thread([this] { refill(); });
  return "";
}

void WinmmWaveOutput::refill() {
  while (!stopping_) {
    WaitForSingleObject(static_cast<HANDLE>(event_), 100);
    for (auto& block : blocks_) {
      if (stopping_) return;
      if (!(block->header.dwFlags & WHDR_DONE)) continue;
      block->header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
      source_(block->points.data(), blockFrames_);
      waveOutWrite(deviceOf(device_), &block->header, sizeof(WAVEHDR));
    }
  }
}

void WinmmWaveOutput::close() {
  if (!device_) return;
  stopping_ = true;
  SetEvent(static_cast<HANDLE>(event_));
  if (thread_.joinable()) thread_.join();
  waveOutReset(deviceOf(device_));
  for (auto& block : blocks_) waveOutUnprepareHeader(deviceOf(device_), &block->header, sizeof(WAVEHDR));
  waveOutClose(deviceOf(device_));
  // Only now is the driver surely done with the blocks' memory.
  blocks_.clear();
  CloseHandle(static_cast<HANDLE>(event_));
  device_ = nullptr;
  event_ = nullptr;
  source_ = nullptr;
}

}  // namespace qz::sound
