#include "midi/ChannelReset.h"

#include <cstdint>
#include <vector>

#include "midi/ShortMessage.h"

namespace qz::midi {

void channelReset(OutputPort& port, int channel) {
  // Sound and notes off, then the same values a new track's lanes start
  // with: modulation, chorus and variation 1, reverb 40; no pitch bend.
  struct ControllerValue {
    int controller;
    int value;
  };
  static constexpr ControllerValue kReset[] = {
      {controller::kAllSoundOff, 0}, {controller::kAllNotesOff, 0},  {controller::kVolume, 127},
      {controller::kPan, 64},        {controller::kModulation, 1},   {controller::kBrightness, 64},
      {controller::kReverbSend, 40}, {controller::kChorusSend, 1},   {controller::kVariationSend, 1},
      {controller::kAttackTime, 64}, {controller::kReleaseTime, 64},
  };
  for (const ControllerValue& reset : kReset)
    port.send(controlChange(channel, reset.controller, reset.value));
}

void xgSetup(OutputPort& port) {
  static const std::vector<std::vector<std::uint8_t>> kSetup = {
      {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x58, 0x40, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x59, 0x40, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7},
  };
  for (const auto& message : kSetup) port.sendLongMessage(message);
}

}  // namespace qz::midi
