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
  handle_ = system_.openInput(device, [this](std::uint32_t code, std::uint32_t param1, std::uint32_t param2) {
    received(code, param1, param2);
  });
  return handle_ != 0;
}

void InputPort::start() {
  if (!handle_) return;
  startedAt_.store(system_.now());
  system_.startInput(handle_);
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

std::optional<ReceivedMessage> InputPort::takeClock() {
  if (std::optional<ClockQueue::Entry> entry = clocks_.take())
    return ReceivedMessage{ShortMessage::fromPacked(entry->message), entry->time};
  return std::nullopt;
}

void InputPort::received(std::uint32_t code, std::uint32_t packedMessage, std::uint32_t sinceStart) {
  // The driver also reports the device opening and closing, long messages
  // and errors under other codes: only a complete short message is a note.
  if (code != kInputData) return;
  const ShortMessage message = ShortMessage::fromPacked(packedMessage);
  switch (message.status) {
    case kTimingClock:
    case kStart:
    case kContinue:
    case kStop:
    case kSongPosition: {
      // A driver's stamp ahead of the clock (their counts may drift apart)
      // is taken as now, so no message is placed in the future.
      const std::uint32_t now = system_.now();
      const std::uint32_t stamped = startedAt_.load() + sinceStart;
      clocks_.append(packedMessage, static_cast<std::int32_t>(stamped - now) > 0 ? now : stamped);
      if (wake_) wake_();
      return;
    }
    default:
      break;
  }
  // Active sensing, which a keyboard repeats several times a second, and the
  // other system messages would only fill the note queue.
  if (message.status >= 0xF0) return;
  queue_.append(packedMessage, system_.now());
}

}  // namespace qz::midi
