#pragma once
// The one MIDI input device and the notes it brings. The port opens the
// device with a callback of its own, which runs on the driver's thread and
// only puts received short messages on the note input queue, leaving out
// active sensing, which a keyboard repeats several times a second and which
// would fill the ring. The PC keyboard piano feeds the same queue through
// append(), so both sources reach the loop in one order.
//
// Every message is stamped as it is queued, with the MIDI layer's clock, the
// one the player and the recorder keep time by: a recording places a note by
// when it was played, however late the loop takes it. The stamp is taken in
// the callback rather than read from the driver's own count, which runs
// from the device's start on a clock of the driver's.
//
// MIDI clock (timing clock, Start, Continue, Stop, Song Position Pointer)
// goes to a queue of its own, stamped with the driver's time: the time the
// device's byte arrived rather than when the callback ran, which a clock
// follower needs to the millisecond. Other real-time and system messages are
// left out.
//
// Whatever path ends the program, the device is let go: the destructor stops,
// resets and closes it, and once the close has returned the driver calls no
// more.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "midi/ClockQueue.h"
#include "midi/MidiSystem.h"
#include "midi/NoteQueue.h"
#include "midi/ShortMessage.h"

namespace qz::midi {

// A message as the loop takes it from the queue.
struct ReceivedMessage {
  ShortMessage message;
  std::uint32_t time;  // when it was queued, on MidiSystem::now()'s clock
};

class InputPort {
 public:
  explicit InputPort(MidiSystem& system) : system_(system) {}
  ~InputPort();
  // The driver holds the port's address until the device closes.
  InputPort(const InputPort&) = delete;
  InputPort& operator=(const InputPort&) = delete;

  // Closes what is open and opens `device`; false when no handle resulted.
  // Messages arrive only after start().
  bool open(int device);
  bool isOpen() const { return handle_ != 0; }
  void start();
  void stop();
  // Gives back what the driver holds and stops the input.
  void reset();
  void close();

  // Called after every message queued, on the thread that queued it, so the
  // loop can be woken instead of polling. Set it before the device starts;
  // it must not wait on the loop.
  void setWakeHook(std::function<void()> wake) {
    wake_ = wake;
    queue_.setWakeHook(std::move(wake));
  }
  // A message from another source (the PC keyboard) joins the device's,
  // stamped now.
  void append(ShortMessage message) { queue_.append(message.packed(), system_.now()); }
  // The next queued message, in order; nothing when the queue is empty.
  std::optional<ReceivedMessage> take();

  // The next queued clock message, in order; nothing when there is none.
  std::optional<ReceivedMessage> takeClock();
  std::uint64_t droppedClockCount() const { return clocks_.droppedCount(); }

  // Messages lost to a full queue since the program started. Only the loop
  // being held for twenty messages fills it, and the user hears at once
  // what went missing; a box in the middle of a take would stop the take,
  // so the count is kept for diagnostics and the benchmarks rather than
  // shown.
  std::uint64_t droppedCount() const { return queue_.droppedCount(); }

  // The queue as it is now, for tests and diagnostics.
  const NoteQueue& queue() const { return queue_; }

 private:
  // On the driver's thread.
  void received(std::uint32_t code, std::uint32_t packedMessage, std::uint32_t sinceStart);

  MidiSystem& system_;
  NoteQueue queue_;
  ClockQueue clocks_;
  std::function<void()> wake_;
  // When the device started, on the MIDI layer's clock: the driver stamps
  // each message with the milliseconds since.
  std::atomic<std::uint32_t> startedAt_{0};
  Handle handle_ = 0;
};

}  // namespace qz::midi
