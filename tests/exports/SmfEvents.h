#pragma once
// A small reader of the Standard MIDI Files the tests export: the header's
// fields and each track chunk's events with their absolute ticks. It knows
// only what the tracker writes (no running status) and stops with a test
// failure at anything else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qz::test {

struct SmfEvent {
  std::uint32_t tick = 0;
  std::vector<std::uint8_t> bytes;  // status byte first; meta and sysex whole
};

struct SmfFile {
  int format = -1, trackCount = -1, division = -1;
  std::vector<std::vector<SmfEvent>> tracks;
};

inline std::uint32_t bigEndianAt(const std::string& data, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v = v << 8 | static_cast<std::uint8_t>(data.at(at + static_cast<std::size_t>(i)));
  return v;
}

inline std::uint32_t variableLength(const std::string& data, std::size_t& at) {
  std::uint32_t v = 0;
  std::uint8_t b;
  do {
    b = static_cast<std::uint8_t>(data.at(at++));
    v = v << 7 | (b & 0x7F);
  } while (b & 0x80);
  return v;
}

inline SmfFile readSmf(const std::string& data) {
  SmfFile file;
  if (data.size() < 14 || data.compare(0, 4, "MThd") != 0 || bigEndianAt(data, 4, 4) != 6) {
    ADD_FAILURE() << "no header chunk";
    return file;
  }
  file.format = static_cast<int>(bigEndianAt(data, 8, 2));
  file.trackCount = static_cast<int>(bigEndianAt(data, 10, 2));
  file.division = static_cast<int>(bigEndianAt(data, 12, 2));
  std::size_t at = 14;
  while (at < data.size()) {
    if (data.compare(at, 4, "MTrk") != 0) {
      ADD_FAILURE() << "no track chunk at " << at;
      return file;
    }
    std::size_t end = at + 8 + bigEndianAt(data, at + 4, 4);
    at += 8;
    std::vector<SmfEvent> events;
    std::uint32_t tick = 0;
    while (at < end) {
      tick += variableLength(data, at);
      SmfEvent e;
      e.tick = tick;
      auto status = static_cast<std::uint8_t>(data.at(at));
      std::size_t size;
      if (status == 0xFF) {
        size = 3 + static_cast<std::uint8_t>(data.at(at + 2));
      } else if (status == 0xF0) {
        size = 2 + static_cast<std::uint8_t>(data.at(at + 1));
      } else if (status >= 0x80) {
        size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
      } else {
        ADD_FAILURE() << "running status at " << at;
        return file;
      }
      e.bytes.assign(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + size));
      at += size;
      events.push_back(e);
    }
    if (at != end) ADD_FAILURE() << "a track chunk's length does not match its events";
    file.tracks.push_back(events);
  }
  return file;
}

}  // namespace qz::test
