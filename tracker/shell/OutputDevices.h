#pragma once
// The "Output device" menu: entry 0 is the system's default output, entries
// 1 to 15 the devices the system reports. The checked entry is the device
// the output port has open.

#include <array>

#include "midi/OutputPort.h"
#include "toolkit/Menu.h"

namespace qz::shell {

class OutputDevices {
 public:
  static constexpr int kEntries = 16;

  OutputDevices(midi::OutputPort& port, std::array<ui::MenuItem*, kEntries> entries);

  // Opens the first device, then names one entry per reported device (up to
  // fifteen) and shows it.
  void fillMenu();
  // Moves the check mark to entry `entry` and opens its device (entry 0 is the
  // system default). False when the device could not be opened.
  bool select(int entry);
  // -1 for the system default, else the device number.
  int deviceId() const { return deviceId_; }

 private:
  midi::OutputPort& port_;
  std::array<ui::MenuItem*, kEntries> entries_;
  int deviceId_ = 0;
};

}  // namespace qz::shell
