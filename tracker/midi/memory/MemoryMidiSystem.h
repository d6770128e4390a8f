#pragma once
// The MIDI layer for tests: devices that exist only in memory, record what they
// are sent together with the time of a virtual clock the test sets, and receive
// input the test injects, delivered through the registered callback as a
// driver does (only between start and stop, never after close returns).

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "midi/MidiSystem.h"

namespace qz::midi {

// Result codes this backend gives, numbered as the multimedia interface does.
constexpr Result kError = 1;
constexpr Result kBadDeviceId = 2;
constexpr Result kInvalidHandle = 5;
// Message codes a driver passes to an input callback besides kInputData.
constexpr std::uint32_t kInputOpened = 0x3C1;
constexpr std::uint32_t kInputClosed = 0x3C2;

class MemoryMidiSystem : public MidiSystem {
 public:
  struct SentMessage {
    std::uint32_t time;
    Handle handle;
    int device;                       // as passed to openOutput (kDefaultOutput too)
    std::uint32_t shortMessage;       // packed as the device takes it; 0 for a long message
    std::vector<std::uint8_t> bytes;  // the long message; empty for a short one
    bool isLong() const { return !bytes.empty(); }
  };

  enum class Event {
    OutputOpened,
    OutputReset,
    OutputClosed,
    InputOpened,
    InputStarted,
    InputStopped,
    InputReset,
    InputClosed,
    PreciseTimingBegun,
    PreciseTimingEnded,
  };
  struct DeviceEvent {
    std::uint32_t time;
    Event event;
    Handle handle;  // 0 for timing events
    int device;
  };

  explicit MemoryMidiSystem(std::vector<std::string> outputs = {"Memory MIDI Out"},
                            std::vector<std::string> inputs = {});

  // --- set-up by the test ---
  void setOutputs(std::vector<std::string> names);
  void setInputs(std::vector<std::string> names);
  // Opening this device yields handle 0, as a device refusing to open does.
  void setOutputOpenFails(int device, bool fails = true);
  void setInputOpenFails(int device, bool fails = true);
  // Every later long message fails at this step with this code, until cleared.
  void failLongStep(LongStep step, Result code);
  void clearLongFailure();
  void setTime(std::uint32_t milliseconds);
  void advance(std::uint32_t milliseconds);

  // --- what happened ---
  std::vector<SentMessage> sentMessages() const;
  std::vector<std::uint32_t> shortMessages() const;  // just the values, in order
  std::vector<DeviceEvent> events() const;
  std::vector<Event> eventKinds() const;  // just what happened to the devices, in order
  void clearRecords();
  Handle outputHandle(int device) const;  // the open handle of a device, or 0
  Handle inputHandle(int device) const;
  bool isInputStarted(int device) const;

  // --- input ---
  // Delivers a message to the callback of the open, started input device on
  // the calling thread; false (and nothing delivered) otherwise.
  bool inject(int device, std::uint32_t message, std::uint32_t code = kInputData);
  // The same from a thread of its own, as a driver calls back; returns once the
  // callback has returned.
  bool injectFromThread(int device, std::uint32_t message, std::uint32_t code = kInputData);

  // --- MidiSystem ---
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

  std::uint32_t now() override { return clock_.load(); }
  void beginPreciseTiming() override;
  void endPreciseTiming() override;

 private:
  struct OpenOutput {
    int device;
  };
  struct OpenInput {
    int device;
    InputCallback callback;
    bool started = false;
    std::uint32_t startTime = 0;
  };

  void record(Event event, Handle handle, int device);  // with state_ locked
  Handle nextHandle();
  bool deliver(Handle in, std::uint32_t code, std::uint32_t param1);

  mutable std::mutex state_;
  // Held while a callback runs, so stop, reset and close wait for a delivery
  // in progress, as the driver guarantees.
  std::mutex delivery_;
  std::atomic<std::uint32_t> clock_{0};

  std::vector<std::string> outputs_;
  std::vector<std::string> inputs_;
  std::set<int> failingOutputs_;
  std::set<int> failingInputs_;
  bool longFails_ = false;
  LongStep longFailStep_ = LongStep::Prepare;
  Result longFailCode_ = kOk;

  Handle lastHandle_ = 0x1000;
  std::map<Handle, OpenOutput> openOutputs_;
  std::map<Handle, OpenInput> openInputs_;
  std::vector<SentMessage> sent_;
  std::vector<DeviceEvent> events_;
};

}  // namespace qz::midi
