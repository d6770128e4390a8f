#pragma once

#include "Exception.h"

#include <memory>

namespace support {

// A block of count elements, constructed with the array and destroyed with
// it; every access is checked.
template <typename Element>
class Array {
 public:
  Array() = default;
  explicit Array(int count)
      : elements_(count > 0 ? new Element[count]() : nullptr), count_(count > 0 ? count : 0) {}

  int count() const { return count_; }

  Element& operator[](int index) { return elements_[checked(index)]; }
  const Element& operator[](int index) const { return elements_[checked(index)]; }

  Element* begin() { return elements_.get(); }
  Element* end() { return elements_.get() + count_; }
  const Element* begin() const { return elements_.get(); }
  const Element* end() const { return elements_.get() + count_; }

 private:
  int checked(int index) const {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(count_))
      throw Exception("Array::[] out of bounds.");
    return index;
  }

  std::unique_ptr<Element[]> elements_;
  int count_ = 0;
};

}  // namespace support
