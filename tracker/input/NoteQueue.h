#pragma once
// The note input queue: a ring of 21 slots of 32-bit MIDI short messages
// (status byte lowest) between its writers, the MIDI input callback on the
// driver's thread and the PC keyboard piano on the user-interface thread, and
// its one reader, the user-interface loop.
//
// Slot 0 is never used, so the ring holds 20 messages. Writers never wait for
// the reader: when they lap it they overwrite what it has not taken yet. A slot
// holding 0 is empty, which is why the message 0 cannot be queued.
//
// No lock: every slot is one atomic 32-bit value, written whole, and each
// append claims its own slot through one atomic increment, so two appends at
// the same moment never share a slot.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "midi/MidiSystem.h"

namespace qz::input {

class NoteQueue {
 public:
  static constexpr int kSlotCount = 21;
  static constexpr int kFirstSlot = 1;
  static constexpr int kUsableSlots = kSlotCount - kFirstSlot;

  // Called after every append, on the appending thread, so the reader can be
  // woken instead of polling. Set it before any writer runs; the hook must be
  // callable from any thread and must not wait on the reader.
  void setWakeHook(std::function<void()> wake);

  // Stores the message in the next slot and advances the write position.
  void append(std::uint32_t message);

  // Reader side: the message at the read position, emptying the slot and
  // advancing; nothing when that slot is empty.
  std::optional<std::uint32_t> take();

  // What a slot holds now (0: empty), and where the reader stands; for
  // inspection by tests and diagnostics.
  std::uint32_t slot(int index) const;
  int readIndex() const { return readIndex_; }

 private:
  std::array<std::atomic<std::uint32_t>, kSlotCount> slots_{};
  // A running count of appends; 64 bits so it never wraps in practice, since a
  // wrap of a count that is not a multiple of 20 would skip slots.
  std::atomic<std::uint64_t> appendCount_{0};
  int readIndex_ = kFirstSlot;  // only the reader touches it
  std::function<void()> wake_;
};

// The MIDI input callback's filter: a received short message (message code
// midi::kInputData) goes to the queue unless it is active sensing, which a
// keyboard repeats several times a second and which would push real notes out
// of the ring. Every other message code is ignored.
constexpr std::uint32_t kActiveSensing = 0xFE;
void inputcallback(NoteQueue& queue, std::uint32_t code, std::uint32_t param1, std::uint32_t param2);

}  // namespace qz::input
