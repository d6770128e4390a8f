#pragma once
// The MIDI layer: every MIDI device operation of the tracker and its
// millisecond clock, behind one interface. The product uses the winmm backend;
// tests use the memory backend, whose devices record what they are sent and
// whose clock the test advances.
//
// Results follow the multimedia interface: 0 is success, any other value an
// error code whose text errorText() gives. A handle of 0 means "not open".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "midi/ShortMessage.h"

namespace qz::midi {

using Handle = std::uintptr_t;
using Result = std::uint32_t;

constexpr Result kOk = 0;
constexpr int kDefaultOutput = -1;           // the system's default output device
constexpr std::uint32_t kInputData = 0x3C3;  // message code of a received short message

// Called on the driver's own thread for every input event. For code
// kInputData, param1 is the received short message, packed (status byte
// lowest). It must not touch the user interface.
using InputCallback = std::function<void(std::uint32_t code, std::uint32_t param1, std::uint32_t param2)>;

// The steps of sending a system-exclusive message; each is checked on its own
// so a failure can name the step.
enum class LongStep { Prepare, Send, Unprepare };

class MidiSystem {
 public:
  virtual ~MidiSystem() = default;

  // Output devices. Names are the 31-character product names the system reports.
  virtual int outputCount() = 0;
  virtual std::string outputName(int device) = 0;
  // Opens device (kDefaultOutput for the system default); returns 0 on failure.
  virtual Handle openOutput(int device) = 0;
  virtual void sendShort(Handle out, ShortMessage message) = 0;
  // The same for a message meant for the time `due` (a played line's), sent
  // just after it: a device that renders ahead places it there, one that
  // plays at once plays it now.
  virtual void sendShortDue(Handle out, ShortMessage message, std::uint32_t due) {
    static_cast<void>(due);
    sendShort(out, message);
  }
  // Sends one system-exclusive message; on failure reports the failing step.
  virtual Result sendLong(Handle out, const std::uint8_t* data, std::size_t size, LongStep* failedStep) = 0;
  virtual std::string errorText(Result code) = 0;
  virtual void resetOutput(Handle out) = 0;
  virtual void closeOutput(Handle out) = 0;

  // Input devices.
  virtual int inputCount() = 0;
  virtual std::string inputName(int device) = 0;
  // Opens device with a callback called on another thread; returns 0 on failure.
  virtual Handle openInput(int device, InputCallback callback) = 0;
  virtual void startInput(Handle in) = 0;
  virtual void stopInput(Handle in) = 0;
  virtual void resetInput(Handle in) = 0;
  virtual void closeInput(Handle in) = 0;

  // Milliseconds as a 32-bit count that wraps around. Callable from any
  // thread: the input callback stamps each message with it.
  virtual std::uint32_t now() = 0;
  // Asks for 1 ms timer resolution while a timed mode runs (a no-op where the
  // clock is virtual).
  virtual void beginPreciseTiming() {}
  virtual void endPreciseTiming() {}
};

}  // namespace qz::midi
