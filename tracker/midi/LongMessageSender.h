#pragma once
// How a system-exclusive message leaves a device that may finish it after the
// send call has returned: prepare a header for the bytes, send it, and
// unprepare it once the driver marks it done. Until then the driver reads
// the bytes, so the sender keeps its own copy of them and the header in one
// place for as long as the driver needs them, whatever the caller does with
// its bytes.
//
// The platform's calls come from a Driver:
//   using Header = ...;                      // the platform's message header
//   static constexpr Result kStillPlaying;   // unprepare: the driver still has it
//   static void describe(Header&, std::uint8_t* data, std::size_t size);
//   Result prepare(Handle, Header&);
//   Result send(Handle, Header&);
//   Result unprepare(Handle, Header&);
//   void reset(Handle);                      // stops the device's output at once
//   std::uint32_t now();                     // milliseconds
//   void pause();                            // a short wait before asking again

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/MidiSystem.h"

namespace qz::midi {

template <typename Driver>
class LongMessageSender {
 public:
  explicit LongMessageSender(Driver& driver) : driver_(driver) {}
  LongMessageSender(const LongMessageSender&) = delete;
  LongMessageSender& operator=(const LongMessageSender&) = delete;

  // Sends one message; on failure returns the code and names the step. A
  // message the device is still sending after the wait is reported as a
  // failed unprepare but goes on playing: resetting the device to take it
  // back would silence every sounding note. It is taken back later, by the
  // next message or when the device closes.
  Result send(Handle out, const std::uint8_t* data, std::size_t size, LongStep* failedStep) {
    auto failed = [failedStep](LongStep step, Result result) {
      if (failedStep) *failedStep = step;
      return result;
    };
    takeBackFinished();
    auto message = std::make_unique<InFlight>();
    message->out = out;
    message->bytes.assign(data, data + size);
    Driver::describe(message->header, message->bytes.data(), message->bytes.size());
    Result result = driver_.prepare(out, message->header);
    if (result != kOk) return failed(LongStep::Prepare, result);
    result = driver_.send(out, message->header);
    if (result != kOk) {
      // The driver never took the header; give back what preparing took.
      driver_.unprepare(out, message->header);
      return failed(LongStep::Send, result);
    }
    result = unprepareWhenDone(*message);
    if (result == Driver::kStillPlaying) inFlight_.push_back(std::move(message));
    if (result != kOk) return failed(LongStep::Unprepare, result);
    return kOk;
  }

  // Before the device closes: what it still sends is stopped (the device is
  // going anyway) and every header taken back, so the close can succeed.
  void release(Handle out) {
    auto takeBack = [&] {
      forget([&](InFlight& message) { return message.out == out && takenBack(message); });
    };
    takeBack();
    bool stillPlaying =
        std::any_of(inFlight_.begin(), inFlight_.end(),
                    [&](const std::unique_ptr<InFlight>& message) { return message->out == out; });
    if (!stillPlaying) return;
    driver_.reset(out);
    takeBack();
  }

  // Give the driver the time a slow port needs to send the bytes (31250
  // baud: about 3 bytes a millisecond) and then some.
  static std::uint32_t patience(std::size_t size) { return 1000 + static_cast<std::uint32_t>(size / 3); }

 private:
  struct InFlight {
    Handle out = 0;
    std::vector<std::uint8_t> bytes;
    typename Driver::Header header{};
  };

  Result unprepareWhenDone(InFlight& message) {
    const std::uint32_t start = driver_.now();
    Result result = driver_.unprepare(message.out, message.header);
    while (result == Driver::kStillPlaying && driver_.now() - start < patience(message.bytes.size())) {
      driver_.pause();
      result = driver_.unprepare(message.out, message.header);
    }
    return result;
  }

  // Unprepares a message unless the driver still holds it.
  bool takenBack(InFlight& message) {
    return driver_.unprepare(message.out, message.header) != Driver::kStillPlaying;
  }

  // Messages the driver has finished since: unprepared and freed.
  void takeBackFinished() {
    forget([&](InFlight& message) { return takenBack(message); });
  }

  // Frees the messages `done` says the driver no longer holds.
  template <typename Done>
  void forget(Done done) {
    inFlight_.erase(std::remove_if(inFlight_.begin(), inFlight_.end(),
                                   [&](const std::unique_ptr<InFlight>& message) { return done(*message); }),
                    inFlight_.end());
  }

  Driver& driver_;
  // Sent, not yet done: each stays at its address until the driver lets go.
  std::vector<std::unique_ptr<InFlight>> inFlight_;
};

}  // namespace qz::midi
