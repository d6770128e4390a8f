#include "midi/InputPort.h"

namespace qz::midi {

InputPort::~InputPort() {
  if (!handle_) return;
  stop();
  reset();
  close();
}

bool InputPort::open(int device) {
  close();
  handle_ = system_.openInput(device, [this](std::uint32_t code, std::uint32_t param1,
                                             std::uint32_t /*param2*/) { received(code, param1); });
  return handle_ != 0;
}

void InputPort::start() {
  if (handle_) system_.startInput(handle_);
}

void InputPort::stop() {
  if (handle_) system_.stopInput(handle_);
}

void InputPort::reset() {
  if (handle_) system_.resetInput(handle_);
}

void InputPort::close() {
  if (handle_) system_.closeInput(handle_);
  handle_ = 0;
}

std::optional<ReceivedMessage> InputPort::take() {
  if (std::optional<NoteQueue::Entry> entry = queue_.take())
    return ReceivedMessage{ShortMessage::fromPacked(entry->message), entry->time};
  return std::nullopt;
}

void InputPort::received(std::uint32_t code, std::uint32_t packedMessage) {
  // The driver also reports the device opening and closing, long messages
  // and errors under other codes: only a complete short message is a note.
  if (code != kInputData) return;
  if (ShortMessage::fromPacked(packedMessage).status == kActiveSensing) return;
  queue_.append(packedMessage, system_.now());
}

}  // namespace qz::midi
