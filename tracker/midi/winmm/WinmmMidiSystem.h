#pragma once
// The MIDI layer of the product: the Windows multimedia interface (winmm).
// Device handles are the system's handles; the input callback runs on the
// driver's thread.

#include <map>
#include <memory>
#include <mutex>

#include "midi/MidiSystem.h"

namespace qz::midi {

class WinmmMidiSystem : public MidiSystem {
 public:
  WinmmMidiSystem();
  ~WinmmMidiSystem() override;
  WinmmMidiSystem(const WinmmMidiSystem&) = delete;
  WinmmMidiSystem& operator=(const WinmmMidiSystem&) = delete;

  int outputCount() override;
  std::string outputName(int device) override;
  Handle openOutput(int device) override;
  void sendShort(Handle out, ShortMessage message) override;
  Result sendLong(Handle out, const std::uint8_t* data, std::size_t size, LongStep* failedStep) override;
  std::string errorText(Result code) override;
  void resetOutput(Handle out) override;
  void closeOutput(Handle out) override;

  int inputCount() override;
  std::string inputName(int device) override;
  Handle openInput(int device, InputCallback callback) override;
  void startInput(Handle in) override;
  void stopInput(Handle in) override;
  void resetInput(Handle in) override;
  void closeInput(Handle in) override;

  std::uint32_t now() override;
  void beginPreciseTiming() override;
  void endPreciseTiming() override;

  // What the driver's thread reaches through the callback's instance value;
  // it lives from before the open until the close has returned.
  struct InputListener {
    InputCallback callback;
  };

 private:
  // Long messages the driver may still be sending, with their bytes.
  struct LongMessages;
  std::unique_ptr<LongMessages> longMessages_;

  std::mutex listenersLock_;  // opens and closes may come from any thread
  std::map<Handle, std::unique_ptr<InputListener>> listeners_;
  int preciseTimingDepth_ = 0;
};

}  // namespace qz::midi
