#include "midi/ChannelReset.h"

#include <cstdint>
#include <string>
#include <vector>

#include "midi/MessageText.h"

namespace qz::midi {

void channelReset(OutputPort& port, int channel) {
  // The same values a new track's lanes start with: modulation, chorus and
  // variation 1, reverb 40; no pitch bend.
  static constexpr const char* kResetTexts[] = {"&h78b",   "&h7bb",   "&h7F07b", "&h400ab", "&h0101b", "&h404ab",
                                                "&h285bb", "&h015db", "&h015eb", "&h4049b", "&h4048b"};
  for (const char* text : kResetTexts) port.sendText(std::string(text) + channelDigit(channel));
}

void xgSetup(OutputPort& port) {
  static const std::vector<std::vector<std::uint8_t>> kSetup = {
      {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x58, 0x40, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x59, 0x40, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7},
  };
  for (const auto& message : kSetup) port.sendlong(message);
}

}  // namespace qz::midi
