#pragma once
// The queue of MIDI clock messages between the input callback on the
// driver's thread and the user-interface loop: timing clock, Start,
// Continue, Stop and Song Position Pointer, each with its time. They do not
// share the note input queue, whose twenty slots a clock at 24 a beat would
// fill in a fraction of a second while the loop plays and leaves the notes
// waiting; and a clock the loop takes late still carries the time it came.
//
// One writer (the callback) and one reader (the loop), no lock: the writer
// stores a slot before it publishes the new write count, the reader empties
// the slot before it publishes the new read count. A full ring drops the
// newest message and counts it, as the note queue does; at 256 slots that
// takes the loop held for over a second at 300 BPM.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace qz::midi {

class ClockQueue {
 public:
  static constexpr int kSlots = 256;

  struct Entry {
    std::uint32_t message;  // packed, status byte lowest
    std::uint32_t time;     // milliseconds on the MIDI layer's clock
  };

  // Writer side.
  void append(std::uint32_t message, std::uint32_t time);
  // Reader side: the oldest message still queued; nothing when empty.
  std::optional<Entry> take();
  // Messages dropped because the ring was full.
  std::uint64_t droppedCount() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  std::array<Entry, kSlots> slots_{};
  std::atomic<std::uint64_t> written_{0};
  std::atomic<std::uint64_t> read_{0};
  std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace qz::midi
