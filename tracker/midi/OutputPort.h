#pragma once
// The one open MIDI output device. Everything the tracker plays goes out
// through here; only a device change replaces it and quitting closes it.

#include <cstdint>

#include "midi/MidiSystem.h"

namespace qz::midi {

class OutputPort {
 public:
  explicit OutputPort(MidiSystem& system) : system_(system) {}
  OutputPort(const OutputPort&) = delete;
  OutputPort& operator=(const OutputPort&) = delete;

  // Closes what is open and opens `device`; false when no handle resulted.
  bool open(int device);
  bool isOpen() const { return handle_ != 0; }
  void send(std::uint32_t message);
  // Ends every sounding note, as on quitting.
  void reset();
  void close();

  MidiSystem& system() { return system_; }

 private:
  MidiSystem& system_;
  Handle handle_ = 0;
};

}  // namespace qz::midi
