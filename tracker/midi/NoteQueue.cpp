#include "midi/NoteQueue.h"

#include <algorithm>
#include <utility>

namespace qz::midi {

static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "queue slots must be lock-free");
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the append count must be lock-free");

namespace {

constexpr std::uint32_t kMessageBits = 0x00FFFFFFu;  // status and two data bytes

int slotOfAppend(std::uint64_t appendNumber) {
  return NoteQueue::kFirstSlot + static_cast<int>(appendNumber % NoteQueue::kUsableSlots);
}

int nextSlot(int index) { return index + 1 == NoteQueue::kSlotCount ? NoteQueue::kFirstSlot : index + 1; }

// The low byte of an append's number, kept in the slot above the message.
std::uint32_t lapTag(std::uint64_t appendNumber) {
  return static_cast<std::uint32_t>(appendNumber & 0xFF) << 24;
}

}  // namespace

void NoteQueue::setWakeHook(std::function<void()> wake) { wake_ = std::move(wake); }

void NoteQueue::append(std::uint32_t message) {
  message &= kMessageBits;
  if (message == 0) return;  // it would read as an empty slot
  const std::uint64_t appendNumber = appendCount_.fetch_add(1, std::memory_order_relaxed);
  slots_[slotOfAppend(appendNumber)].store(lapTag(appendNumber) | message, std::memory_order_release);
  if (wake_) wake_();
}

std::optional<std::uint32_t> NoteQueue::take() {
  if (sweepLeft_ > 0) return sweep();
  // Exchanging rather than reading then clearing: a writer that laps the reader
  // between the two would otherwise have its message wiped unseen.
  const std::uint32_t value = slots_[slotOfAppend(readCount_)].exchange(0, std::memory_order_acquire);
  if (value == 0) return std::nullopt;
  if ((value & ~kMessageBits) == lapTag(readCount_)) {
    ++readCount_;
    return value & kMessageBits;
  }
  // A later lap's message: the writers went round the ring past the reader.
  // This slot is the first of the reader's way once around.
  sweepSlot_ = nextSlot(slotOfAppend(readCount_));
  sweepLeft_ = kUsableSlots - 1;
  newestSwept_ = readCount_;
  return swept(value, appendCount_.load(std::memory_order_acquire));
}

std::optional<std::uint32_t> NoteQueue::sweep() {
  const std::uint64_t appended = appendCount_.load(std::memory_order_acquire);
  while (sweepLeft_ > 0) {
    const int index = sweepSlot_;
    sweepSlot_ = nextSlot(index);
    --sweepLeft_;
    const std::uint32_t value = slots_[index].exchange(0, std::memory_order_acquire);
    if (value != 0) return swept(value, appended);
  }
  readCount_ = newestSwept_ + 1;
  return take();
}

std::uint32_t NoteQueue::swept(std::uint32_t value, std::uint64_t appended) {
  // The full number of the append behind the tag: the latest one with that
  // low byte.
  const std::uint64_t last = appended - 1;
  const std::uint64_t number = last - ((last - (value >> 24)) & 0xFF);
  newestSwept_ = std::max(newestSwept_, number);
  // Round the ring: the reader goes on behind the newest message it took.
  if (sweepLeft_ == 0) readCount_ = newestSwept_ + 1;
  return value & kMessageBits;
}

std::uint32_t NoteQueue::slot(int index) const {
  return slots_.at(index).load(std::memory_order_acquire) & kMessageBits;
}

int NoteQueue::readIndex() const { return sweepLeft_ > 0 ? sweepSlot_ : slotOfAppend(readCount_); }

}  // namespace qz::midi
