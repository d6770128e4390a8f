#pragma once
// The one open MIDI output device. Everything the tracker plays goes out
// through here; only a device change replaces it and quitting closes it.
// Whatever path ends the program, the destructor closes what is still open.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "midi/MidiSystem.h"
#include "midi/ShortMessage.h"

namespace qz::midi {

class OutputPort {
 public:
  explicit OutputPort(MidiSystem& system) : system_(system) {}
  ~OutputPort() { close(); }
  OutputPort(const OutputPort&) = delete;
  OutputPort& operator=(const OutputPort&) = delete;

  // Closes what is open and opens `device`; false when no handle resulted.
  bool open(int device);
  bool isOpen() const { return handle_ != 0; }
  // A failed send is silent, and so is one without an open device.
  void send(ShortMessage message);
  // The messages sent until this is cleared are meant for time `due` (the
  // line being played), however late they go out.
  void setDue(std::optional<std::uint32_t> due) { due_ = due; }
  // Sends a system-exclusive message; the first failing step is reported
  // through reportMidiError. A failed prepare or send loses the message; one the
  // device is still sending when unpreparing gives up goes on playing.
  void sendLongMessage(const std::vector<std::uint8_t>& bytes);
  // The result of the last step of the last long message.
  Result lastLongResult() const { return lastLongResult_; }
  // Ends every sounding note, as on quitting.
  void reset();
  void close();

  // Shows the error report of a long message (a message box with the
  // application's title and an OK button); set by the program.
  std::function<void(const std::string& text)> showError;

  MidiSystem& system() { return system_; }

 private:
  void reportMidiError(const char* step);

  MidiSystem& system_;
  Handle handle_ = 0;
  std::optional<std::uint32_t> due_;
  Result lastLongResult_ = kOk;
};

// The name a failed step of a long message is reported with.
const char* longStepName(LongStep step);

}  // namespace qz::midi
