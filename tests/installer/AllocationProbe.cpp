#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

// Each block carries its size in front, aligned as malloc aligns.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size) noexcept {
  void* block = std::malloc(size + kHeader);
  if (!block) return nullptr;
  *static_cast<std::size_t*>(block) = size;
  std::size_t now = held += size;
  std::size_t highest = peak.load();
  while (now > highest && !peak.compare_exchange_weak(highest, now)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) noexcept {
  if (!pointer) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  held -= *static_cast<std::size_t*>(block);
  std::free(block);
}

void* allocateOrThrow(std::size_t size) {
  void* pointer = allocate(size);
  if (!pointer) throw std::bad_alloc();
  return pointer;
}

}  // namespace

AllocationProbe::AllocationProbe() : start_(held.load()) { peak = start_; }

std::size_t AllocationProbe::peakGrowth() const { return peak.load() - start_; }

void* operator new(std::size_t size) { return allocateOrThrow(size); }

void* operator new[](std::size_t size) { return allocateOrThrow(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void operator delete(void* pointer) noexcept { release(pointer); }

void operator delete[](void* pointer) noexcept { release(pointer); }

void operator delete(void* pointer, std::size_t) noexcept { release(pointer); }

void operator delete[](void* pointer, std::size_t) noexcept { release(pointer); }

void operator delete(void* pointer, const std::nothrow_t&) noexcept { release(pointer); }

void operator delete[](void* pointer, const std::nothrow_t&) noexcept { release(pointer); }
