#pragma once
// The one owner of a system handle: it releases the handle exactly once, when
// it goes out of scope or is given another one, so an early return or an
// exception cannot leak it. Moving hands the handle on; copying is not
// allowed, as two owners would release it twice.
//
// Traits say what the handle is and how it is released:
//   using Handle = ...;                    // the handle type
//   static Handle empty();                 // the value that owns nothing
//   static void release(Handle handle);    // called once per owned handle
// The template itself needs no system header, so its rules are tested on
// every platform. The Win32 traits both programs need are in win32/Handles.h.
#include <utility>

namespace qz {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::empty(); }

  // Gives the handle up without releasing it: the caller (or the system)
  // owns it now.
  Handle release() { return std::exchange(handle_, Traits::empty()); }

  // Releases the handle held, if any, and takes `handle` in its place.
  void reset(Handle handle = Traits::empty()) {
    Handle old = std::exchange(handle_, handle);
    if (old != Traits::empty()) Traits::release(old);
  }

 private:
  Handle handle_ = Traits::empty();
};

}  // namespace qz
