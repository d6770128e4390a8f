#pragma once
// The note input queue: a ring of 21 slots of MIDI short messages, packed
// (status byte lowest, three bytes), between its writers, the MIDI input
// callback on the driver's thread and the PC keyboard piano on the
// user-interface thread, and its one reader, the user-interface loop. The
// input port owns it.
//
// Slot 0 is never used, so the ring holds 20 messages. Writers never wait for
// the reader: when they lap it they overwrite what it has not taken yet. A slot
// holding 0 is empty, which is why the message 0 cannot be queued.
//
// No lock: every slot is one atomic 32-bit value, written whole, and each
// append claims its own slot through one atomic increment, so two appends at
// the same moment never share a slot.
//
// Laps. Each slot also carries, in the byte a short message leaves free, the
// low byte of its append's number, so the reader can tell the message it
// expects from one a later lap left there. When the writers have lapped it,
// the reader goes once around the ring from its own slot, taking what every
// slot holds (the newest messages first where they overwrote, then the older
// ones), and then carries on behind the newest message it took: reader and
// writers meet in the same slot again, and the next message is taken at once.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace qz::midi {

class NoteQueue {
 public:
  static constexpr int kSlotCount = 21;
  static constexpr int kFirstSlot = 1;
  static constexpr int kUsableSlots = kSlotCount - kFirstSlot;

  // Called after every append, on the appending thread, so the reader can be
  // woken instead of polling. Set it before any writer runs; the hook must be
  // callable from any thread and must not wait on the reader.
  void setWakeHook(std::function<void()> wake);

  // Stores the message (its three low bytes) in the next slot and advances
  // the write position.
  void append(std::uint32_t message);

  // Reader side: the next message, emptying its slot; nothing when the slot
  // the reader stands at is empty.
  std::optional<std::uint32_t> take();

  // The message a slot holds now (0: empty), and where the reader stands;
  // for inspection by tests and diagnostics.
  std::uint32_t slot(int index) const;
  int readIndex() const;

 private:
  // The way once around the ring after a lap, one slot per message.
  std::optional<std::uint32_t> sweep();
  std::uint32_t swept(std::uint32_t value, std::uint64_t appended);

  std::array<std::atomic<std::uint32_t>, kSlotCount> slots_{};
  // A running count of appends; 64 bits so it never wraps in practice, since a
  // wrap of a count that is not a multiple of 20 would skip slots.
  std::atomic<std::uint64_t> appendCount_{0};
  // Only the reader touches these.
  std::uint64_t readCount_ = 0;  // the append whose message the reader takes next
  int sweepLeft_ = 0;            // slots still to visit on a lap's way around
  int sweepSlot_ = kFirstSlot;
  std::uint64_t newestSwept_ = 0;
  std::function<void()> wake_;
};

}  // namespace qz::midi
