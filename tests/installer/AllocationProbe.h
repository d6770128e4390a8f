#pragma once

#include <cstddef>

// The test program's operator new and delete count the bytes held, so a
// test can see the most memory one step took, whatever inside it allocated.
class AllocationProbe {
 public:
  AllocationProbe();  // starts counting from what is held now
  // The most bytes held at once since the probe started, above the start.
  std::size_t peakGrowth() const;

 private:
  std::size_t start_;
};
