#pragma once
// A started tracker for playback tests, on the memory MIDI device's virtual
// clock: what was sent, and when, counted from the start of the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "TrackerFixture.h"

namespace qz::test {

struct Timed {
  std::uint32_t time;
  std::uint32_t message;
  bool operator==(const Timed& o) const { return time == o.time && message == o.message; }
};

inline std::ostream& operator<<(std::ostream& os, const Timed& t) {
  return os << t.time << ":" << std::hex << t.message << std::dec;
}

// A started tracker with an empty drum track, the records cleared, the clock
// at 1000 and the cursor on line 1.
class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    f.midi->setTime(kStart);
    f.grid().setCursor(1, 1);
    f.midi->clearRecords();
  }

  // Lets the clock run to `until` one millisecond at a time, as the loop
  // would see it.
  void runUntil(std::uint32_t until) {
    while (f.midi->now() < until) {
      f.midi->advance(1);
      f.ui.pump();
    }
  }
  std::vector<Timed> shortsSince(std::uint32_t from = 0) const {
    std::vector<Timed> out;
    for (const auto& s : f.midi->sentMessages())
      if (!s.isLong() && s.time >= from) out.push_back({s.time - kStart, s.shortMessage});
    return out;
  }
  bool playing() const { return f.tracker->player().playing(); }
  void note(int track, int column, int line, int key, int velocity) {
    int status = 0x90 | f.song().track[static_cast<std::size_t>(track)].channel;
    f.song().writeNote(track, column, line, song::NoteEntry::note(status, key, velocity));
  }
  void activate(int track, int lane) { f.main().song.effects.userClick(lane, 3 * track - 2); }
  std::string picture(const toolkit::PictureButton& b) const {
    std::string p = b.picture();
    return p.substr(p.rfind('/') + 1);
  }

  static constexpr std::uint32_t kStart = 1000;
  TrackerFixture f;
};

}  // namespace qz::test
