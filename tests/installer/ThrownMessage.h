#pragma once
// What the installer's code reports: the message of the Exception an action
// throws.
#include <string>

#include "support/Exception.h"

// Runs action and returns the message it threw, or "" when it threw nothing.
template <typename Action>
std::string thrownMessage(Action action) {
  try {
    action();
  } catch (const support::Exception& error) {
    return error.message().c_str();
  }
  return "";
}
