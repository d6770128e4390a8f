#pragma once
// The note input queue: a ring of 21 slots between its writers, the MIDI
// input callback on the driver's thread and the PC keyboard piano on the
// user-interface thread, and its one reader, the user-interface loop. Each
// slot holds one short message, packed (status byte lowest, three bytes),
// and the time its writer stamped on it, in milliseconds of the MIDI
// layer's clock. The input port owns it.
//
// Slot 0 is never used, so the ring holds 20 messages. A slot holding 0 is
// empty, which is why the message 0 cannot be queued.
//
// A full ring keeps what it holds: the writer drops its own message and
// counts it. What waits is older and already part of what is being played
// or recorded; losing the newest keeps every message taken in the order and
// with the time it came, and the count says that something was lost.
//
// No lock, and no writer ever waits for the reader:
// * each slot is one atomic 64-bit value, message and stamp written whole;
// * a writer claims the next append number with a compare-and-swap on the
//   append count, only while the reader is less than a ring behind it, so
//   the slot it claims is one the reader has already emptied, and two
//   writers never claim the same slot;
// * the reader empties a slot before it moves its read count past it, so a
//   writer that sees the new read count finds the slot empty.
// A writer may be stopped between its claim and its store: the reader then
// finds that slot still empty and takes nothing more until the writer has
// stored it, so the order holds; the writer's wake hook follows its store.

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

  struct Entry {
    std::uint32_t message;  // packed, three bytes
    std::uint32_t time;     // milliseconds, as the writer stamped it
  };

  // Called after every message stored, on the appending thread, so the
  // reader can be woken instead of polling. Set it before any writer runs;
  // the hook must be callable from any thread and must not wait on the
  // reader.
  void setWakeHook(std::function<void()> wake);

  // Stores the message (its three low bytes) with its time in the next
  // slot, or drops and counts it when the ring is full.
  void append(std::uint32_t message, std::uint32_t time);

  // Reader side: the oldest message still queued, emptying its slot;
  // nothing when there is none.
  std::optional<Entry> take();

  // Messages dropped because the ring was full, since the queue was made.
  std::uint64_t droppedCount() const { return droppedCount_.load(std::memory_order_relaxed); }

  // The message a slot holds now (0: empty), and where the reader stands;
  // for inspection by tests and diagnostics.
  std::uint32_t slot(int index) const;
  int readIndex() const;

 private:
  std::array<std::atomic<std::uint64_t>, kSlotCount> slots_{};
  // Running counts of appends claimed and of messages taken; 64 bits so
  // they never wrap in practice.
  std::atomic<std::uint64_t> appendCount_{0};
  std::atomic<std::uint64_t> readCount_{0};  // written by the reader only
  std::atomic<std::uint64_t> droppedCount_{0};
  std::function<void()> wake_;
};

}  // namespace qz::midi
