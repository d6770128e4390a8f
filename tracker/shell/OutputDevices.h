#pragma once
// The "Output device" menu: entry 0 is the system's default output, entries
// 1 to 15 the devices the system reports, then the built-in synthesizer,
// always there. The checked entry is the device the output port has open.

#include <array>

#include "midi/OutputPort.h"
#include "toolkit/Menu.h"

namespace qz::shell {

class OutputDevices {
 public:
  static constexpr int kEntries = 16;
  // The built-in synthesizer's entry, after the system's.
  static constexpr int kBuiltInEntry = kEntries;

  OutputDevices(midi::OutputPort& port, std::array<toolkit::MenuItem*, kEntries> entries,
                toolkit::MenuItem& builtIn);

  // Opens the first device, then names one entry per device the system
  // reports (up to fifteen) and shows it; `builtInDevice` is the built-in
  // synthesizer's device number, after them.
  void fillMenu(int builtInDevice);
  // Moves the check mark to entry `entry` and opens its device (entry 0 is the
  // system default). False when the device could not be opened.
  bool select(int entry);
  // -1 for the system default, else the device number.
  int deviceId() const { return deviceId_; }
  bool builtInSelected() const { return deviceId_ == builtInDevice_; }

 private:
  toolkit::MenuItem* entryOf(int deviceId);

  midi::OutputPort& port_;
  std::array<toolkit::MenuItem*, kEntries> entries_;
  toolkit::MenuItem& builtIn_;
  int builtInDevice_ = -2;
  int deviceId_ = 0;
};

}  // namespace qz::shell
