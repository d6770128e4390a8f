#include "shell/OutputDevices.h"

#include <algorithm>
#include <string>

namespace qz::shell {

OutputDevices::OutputDevices(midi::OutputPort& port, std::array<toolkit::MenuItem*, kEntries> entries,
                             toolkit::MenuItem& builtIn)
    : port_(port), entries_(entries), builtIn_(builtIn) {}

void OutputDevices::fillMenu(int builtInDevice) {
  builtInDevice_ = builtInDevice;
  // The port starts on the first device; the result does not matter here
  // because the system default is selected right after.
  // Without devices of the system's, device 0 would be the synthesizer,
  // opened again right after.
  if (builtInDevice > 0) port_.open(0);
  entries_[0]->setCaption("System default");
  entries_[0]->setVisible(true);
  entries_[0]->setEnabled(true);
  midi::MidiSystem& system = port_.system();
  int count = std::min(builtInDevice, kEntries - 1);
  for (int d = 0; d < count; ++d) {
    toolkit::MenuItem* entry = entries_[static_cast<std::size_t>(d + 1)];
    // A '&' in a device name is a plain character, not an access key.
    std::string name;
    for (char c : system.outputName(d)) name += c == '&' ? std::string("&&") : std::string(1, c);
    entry->setCaption(name);
    entry->setVisible(true);
    entry->setEnabled(true);
  }
  builtIn_.setVisible(true);
  builtIn_.setEnabled(true);
}

toolkit::MenuItem* OutputDevices::entryOf(int deviceId) {
  if (deviceId == builtInDevice_) return &builtIn_;
  if (deviceId + 1 < 0 || deviceId + 1 >= kEntries) return nullptr;
  return entries_[static_cast<std::size_t>(deviceId + 1)];
}

bool OutputDevices::select(int entry) {
  if (toolkit::MenuItem* current = entryOf(deviceId_)) current->setChecked(false);
  deviceId_ = entry == kBuiltInEntry ? builtInDevice_ : entry - 1;
  if (toolkit::MenuItem* chosen = entryOf(deviceId_)) chosen->setChecked(true);
  return port_.open(deviceId_);  // -1 is the system default
}

}  // namespace qz::shell
