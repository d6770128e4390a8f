#pragma once

#include "String.h"

namespace support {

// The title of the box that shows an error.
constexpr const char* kErrorTitle = "Error";

// The one way the installer reports a failure: thrown by value, caught by
// reference, shown once by the top level.
class Exception {
 public:
  explicit Exception(const String& message) : message_(message) {}
  explicit Exception(const char* message) : message_(message) {}

  const String& message() const { return message_; }

  // A message box titled kErrorTitle with the error icon, owned by the last
  // active pop-up of the active window.
  void show() const;

 private:
  String message_;
};

}  // namespace support
