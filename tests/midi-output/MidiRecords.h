#pragma once
// Reading back what the memory MIDI device was sent, in the forms the
// tests compare: short message values, long message bytes, in order.

#include <cstdint>
#include <string>
#include <vector>

#include "midi/memory/MemoryMidiSystem.h"

namespace qz::test {

// One sent message: a short value, or the bytes of a long one.
struct Sent {
  std::uint32_t shortMessage = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const Sent& o) const { return shortMessage == o.shortMessage && bytes == o.bytes; }
};

inline std::vector<Sent> sentInOrder(const midi::MemoryMidiSystem& m) {
  std::vector<Sent> out;
  for (const auto& s : m.sentMessages()) out.push_back({s.isLong() ? 0 : s.shortMessage, s.bytes});
  return out;
}

inline Sent shortMsg(std::uint32_t v) { return {v, {}}; }
inline Sent longMsg(std::vector<std::uint8_t> b) { return {0, std::move(b)}; }

// The eleven messages of a channel's reset.
inline std::vector<std::uint32_t> resetOf(int ch) {
  std::uint32_t c = static_cast<std::uint32_t>(ch);
  return {0x78B0 | c,   0x7BB0 | c,   0x7F07B0 | c, 0x400AB0 | c, 0x0101B0 | c, 0x404AB0 | c,
          0x285BB0 | c, 0x015DB0 | c, 0x015EB0 | c, 0x4049B0 | c, 0x4048B0 | c};
}

inline void append(std::vector<Sent>& to, const std::vector<std::uint32_t>& values) {
  for (std::uint32_t v : values) to.push_back(shortMsg(v));
}

}  // namespace qz::test
