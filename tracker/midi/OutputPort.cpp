#include "midi/OutputPort.h"

namespace qz::midi {

bool OutputPort::open(int device) {
  close();
  handle_ = system_.openOutput(device);
  return handle_ != 0;
}

void OutputPort::send(std::uint32_t message) {
  if (handle_) system_.sendShort(handle_, message);
}

void OutputPort::reset() {
  if (handle_) system_.resetOutput(handle_);
}

void OutputPort::close() {
  if (handle_) system_.closeOutput(handle_);
  handle_ = 0;
}

}  // namespace qz::midi
