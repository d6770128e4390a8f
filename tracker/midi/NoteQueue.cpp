#include "midi/NoteQueue.h"

#include <utility>

namespace qz::midi {

static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "queue slots and counts must be lock-free");

namespace {

constexpr std::uint32_t kMessageBits = 0x00FFFFFFu;  // status and two data bytes

int slotOfAppend(std::uint64_t appendNumber) {
  return NoteQueue::kFirstSlot + static_cast<int>(appendNumber % NoteQueue::kUsableSlots);
}

// The stamp above the message: a stored slot is never 0, since the message
// is not.
std::uint64_t packed(std::uint32_t message, std::uint32_t time) {
  return static_cast<std::uint64_t>(time) << 32 | message;
}

}  // namespace

void NoteQueue::setWakeHook(std::function<void()> wake) { wake_ = std::move(wake); }

void NoteQueue::append(std::uint32_t message, std::uint32_t time) {
  message &= kMessageBits;
  if (message == 0) return;  // it would read as an empty slot
  std::uint64_t claim = 0;
  for (;;) {
    // The read count first: the append count read after it is never behind
    // it. A read count seen late only makes the ring look fuller than it is.
    const std::uint64_t read = readCount_.load(std::memory_order_acquire);
    claim = appendCount_.load(std::memory_order_relaxed);
    if (claim - read >= kUsableSlots) {
      droppedCount_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    if (appendCount_.compare_exchange_weak(claim, claim + 1, std::memory_order_relaxed)) break;
  }
  slots_[slotOfAppend(claim)].store(packed(message, time), std::memory_order_release);
  if (wake_) wake_();
}

std::optional<NoteQueue::Entry> NoteQueue::take() {
  const std::uint64_t reading = readCount_.load(std::memory_order_relaxed);
  std::atomic<std::uint64_t>& slot = slots_[slotOfAppend(reading)];
  const std::uint64_t value = slot.load(std::memory_order_acquire);
  if (value == 0) return std::nullopt;
  slot.store(0, std::memory_order_relaxed);
  // Releases the emptied slot to the writer that sees this count.
  readCount_.store(reading + 1, std::memory_order_release);
  return Entry{static_cast<std::uint32_t>(value) & kMessageBits, static_cast<std::uint32_t>(value >> 32)};
}

std::uint32_t NoteQueue::slot(int index) const {
  return static_cast<std::uint32_t>(slots_.at(index).load(std::memory_order_acquire)) & kMessageBits;
}

int NoteQueue::readIndex() const { return slotOfAppend(readCount_.load(std::memory_order_relaxed)); }

}  // namespace qz::midi
