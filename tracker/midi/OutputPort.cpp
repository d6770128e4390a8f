#include "midi/OutputPort.h"

namespace qz::midi {

bool OutputPort::open(int device) {
  // The old device is released even when the new one then fails to open, leaving the handle 0.
  close();
  handle_ = system_.openOutput(device);
  return handle_ != 0;
}

void OutputPort::send(ShortMessage message) {
  if (!handle_) return;
  if (due_) {
    system_.sendShortDue(handle_, message, *due_);
  } else {
    system_.sendShort(handle_, message);
  }
}

void OutputPort::sendLongMessage(const std::vector<std::uint8_t>& bytes) {
  LongStep failed = LongStep::Prepare;
  // Stored before reporting, because reportMidiError reads lastLongResult_ for its text.
  lastLongResult_ = system_.sendLong(handle_, bytes.data(), bytes.size(), &failed);
  if (lastLongResult_ != kOk) reportMidiError(longStepName(failed));
}

void OutputPort::reportMidiError(const char* step) {
  std::string text = std::string("Error in ") + step + "\r\n" + system_.errorText(lastLongResult_);
  if (showError) showError(text);
}

void OutputPort::reset() {
  if (handle_) system_.resetOutput(handle_);
}

void OutputPort::close() {
  if (handle_) system_.closeOutput(handle_);
  handle_ = 0;
}

const char* longStepName(LongStep step) {
  switch (step) {
    case LongStep::Prepare:
      return "preparing header";
    case LongStep::Send:
      return "sending long message";
    case LongStep::Unprepare:
      return "unpreparing header";
  }
  return "";
}

}  // namespace qz::midi
