#include "shell/OutputDevices.h"

#include <algorithm>
#include <string>

namespace qz::shell {

OutputDevices::OutputDevices(midi::OutputPort& port, std::array<ui::MenuItem*, kEntries> entries)
    : port_(port), entries_(entries) {}

void OutputDevices::fillMenu() {
  // The port starts on the first device; the result does not matter here
  // because the system default is selected right after.
  port_.open(0);
  entries_[0]->setCaption("System default");
  entries_[0]->setVisible(true);
  entries_[0]->setEnabled(true);
  midi::MidiSystem& system = port_.system();
  int count = std::min(system.outputCount(), kEntries - 1);
  for (int d = 0; d < count; ++d) {
    ui::MenuItem* entry = entries_[static_cast<std::size_t>(d + 1)];
    // A '&' in a device name is a plain character, not an access key.
    std::string name;
    for (char c : system.outputName(d)) name += c == '&' ? std::string("&&") : std::string(1, c);
    entry->setCaption(name);
    entry->setVisible(true);
    entry->setEnabled(true);
  }
}

bool OutputDevices::select(int entry) {
  entries_[static_cast<std::size_t>(deviceId_ + 1)]->setChecked(false);
  entries_[static_cast<std::size_t>(entry)]->setChecked(true);
  deviceId_ = entry - 1;
  return port_.open(deviceId_);  // -1 is the system default
}

}  // namespace qz::shell
