#include "synth/SysEx.h"

namespace qz::synth {
namespace {

constexpr std::uint8_t kStart = 0xF0, kEnd = 0xF7;
constexpr std::uint8_t kUniversalNonRealTime = 0x7E, kRoland = 0x41, kYamaha = 0x43;
constexpr std::uint8_t kXgModel = 0x4C, kGsModel = 0x42;

}  // namespace

SysExAction readSysEx(const std::uint8_t* bytes, std::size_t size) {
  SysExAction action;
  if (!bytes || size < 4 || bytes[0] != kStart || bytes[size - 1] != kEnd) return action;
  // The body between F0 and F7; a data byte above 7F means a broken message.
  const std::uint8_t* body = bytes + 1;
  std::size_t length = size - 2;
  for (std::size_t i = 0; i < length; ++i)
    if (body[i] > 0x7F) return action;

  // F0 7E <device> 09 01|02|03 F7: General MIDI (1 or 2) on, or off.
  if (length == 4 && body[0] == kUniversalNonRealTime && body[2] == 0x09 && body[3] >= 1 && body[3] <= 3) {
    action.kind = SysExAction::Kind::SystemReset;
    return action;
  }
  // F0 41 <device> 42 12 40 00 7F 00 41 F7: GS reset.
  if (length == 9 && body[0] == kRoland && body[2] == kGsModel && body[3] == 0x12 && body[4] == 0x40 &&
      body[5] == 0x00 && body[6] == 0x7F) {
    action.kind = SysExAction::Kind::SystemReset;
    return action;
  }
  // F0 43 1n 4C <address high, mid, low> <data...> F7: an XG parameter change.
  if (length >= 6 && body[0] == kYamaha && (body[1] & 0xF0) == 0x10 && body[2] == kXgModel) {
    std::uint8_t high = body[3], mid = body[4], low = body[5];
    const std::uint8_t* data = body + 6;
    std::size_t dataLength = length - 6;
    if (dataLength == 0) return action;
    // XG System On (00 00 7E) and All Parameters Reset (00 00 7F).
    if (high == 0x00 && mid == 0x00 && (low == 0x7E || low == 0x7F)) {
      action.kind = SysExAction::Kind::SystemReset;
      return action;
    }
    if (high == 0x02 && mid == 0x01 && (low == 0x00 || low == 0x20 || low == 0x40)) {
      action.kind = low == 0x00   ? SysExAction::Kind::ReverbType
                    : low == 0x20 ? SysExAction::Kind::ChorusType
                                  : SysExAction::Kind::VariationType;
      action.msb = data[0];
      action.lsb = dataLength >= 2 ? data[1] : 0;
    }
  }
  return action;
}

}  // namespace qz::synth
