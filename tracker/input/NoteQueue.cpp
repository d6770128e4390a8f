/*
 * Passes messages from several writers to one reader through a ring of atomic slots. Writers pick
 * slots from a running count, while the reader follows with its own index in the same order.
 */
#include "NoteQueue.h"

#include <utility>

namespace qz::input {

static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "queue slots must be lock-free");
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the append count must be lock-free");

namespace {

// Appends 0 to 19 go to slots 1 to 20, and append 20 is back at slot 1.
int slotOfAppend(std::uint64_t appendNumber) {
  return NoteQueue::kFirstSlot + static_cast<int>(appendNumber % NoteQueue::kUsableSlots);
}

int nextSlot(int index) { return index + 1 == NoteQueue::kSlotCount ? NoteQueue::kFirstSlot : index + 1; }

}  // namespace

void NoteQueue::setWakeHook(std::function<void()> wake) { wake_ = std::move(wake); }

void NoteQueue::append(std::uint32_t message) {
  // The count only has to give each append its own number, so relaxed order is enough; the release
  // store below publishes the message, before the hook wakes the reader.
  const std::uint64_t appendNumber = appendCount_.fetch_add(1, std::memory_order_relaxed);
  slots_[slotOfAppend(appendNumber)].store(message, std::memory_order_release);
  if (wake_) wake_();
}

std::optional<std::uint32_t> NoteQueue::take() {
  // Exchanging rather than reading then clearing: a writer that laps the reader
  // between the two would otherwise have its message wiped unseen.
  const std::uint32_t message = slots_[readIndex_].exchange(0, std::memory_order_acquire);
  // The index stays on an empty slot, so the next call looks there again.
  if (message == 0) return std::nullopt;
  readIndex_ = nextSlot(readIndex_);
  return message;
}

std::uint32_t NoteQueue::slot(int index) const { return slots_.at(index).load(std::memory_order_acquire); }

void inputcallback(NoteQueue& queue, std::uint32_t code, std::uint32_t param1, std::uint32_t /*param2*/) {
  if (code == midi::kInputData && param1 != kActiveSensing) queue.append(param1);
}

}  // namespace qz::input
