#include "midi/ClockQueue.h"

namespace qz::midi {

void ClockQueue::append(std::uint32_t message, std::uint32_t time) {
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  if (written - read_.load(std::memory_order_acquire) >= kSlots) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  slots_[written % kSlots] = {message, time};
  written_.store(written + 1, std::memory_order_release);
}

std::optional<ClockQueue::Entry> ClockQueue::take() {
  const std::uint64_t read = read_.load(std::memory_order_relaxed);
  if (read == written_.load(std::memory_order_acquire)) return std::nullopt;
  const Entry entry = slots_[read % kSlots];
  read_.store(read + 1, std::memory_order_release);
  return entry;
}

}  // namespace qz::midi
