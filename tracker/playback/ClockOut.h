#pragma once
// MIDI clock for the devices that keep time from the tracker (drum machines,
// arpeggiators, delays): 24 timing clocks per beat, placed on the grid of the
// lines rather than on a timer of their own, so they cannot drift from the
// notes. A clock's place is its position counted in clocks from the song's
// first line (line n of a song with L lines per beat sits at 24 (n - 1) / L)
// and its time follows from the line it falls in: the due time of that line
// plus the clock's distance from the line, at the running line period. The
// clock that begins a beat therefore goes out with the beat's line, before
// its notes, and a tempo change moves the clocks not yet sent, from the next
// one on.
//
// The receiver is told where the song is: Start when playing begins at line
// 1, otherwise Song Position Pointer (in sixteenths, the one at or before the
// line) and Continue. When a line is not on a sixteenth, the clocks from that
// sixteenth up to the line go out before the line's due time, one clock
// interval apart, so the receiver's beat falls where ours does. Playing that
// jumps (a loop going back, the cursor moved) moves the receiver with Stop,
// Song Position Pointer and Continue; stopping sends Stop.

#include <cstdint>
#include <optional>

#include "midi/OutputPort.h"

namespace qz::playback {

// Clock positions per beat, as the receivers count them, and per sixteenth.
constexpr int kClocksPerBeat = 24;
constexpr int kClocksPerSixteenth = 6;
// The largest position a Song Position Pointer carries (14 bits).
constexpr int kLastSongPosition = 0x3FFF;

// The sixteenth a Song Position Pointer gives for `line`: the one the line
// begins on, or the one before it.
int sixteenthOf(int line, int linesPerBeat);

class ClockOut {
 public:
  explicit ClockOut(midi::OutputPort& port) : port_(port) {}

  // Whether the clock goes out; read when playing or a count-in starts.
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  bool running() const { return running_; }

  // Playing starts with `line`, due at `due`. The receiver is told the
  // position at once when the line's clocks can wait for it; otherwise the
  // line must wait longer: returns the due time the line gets.
  std::uint32_t start(std::uint32_t now, std::uint32_t due, int line, int period, int linesPerBeat);
  // A count-in: the clocks run from `now` on without Start, so a receiver can
  // take the tempo, and the receiver is started for `line`, due at `due`.
  void countIn(std::uint32_t now, std::uint32_t due, int line, int period, int linesPerBeat);

  // A line is played, at its due time, before its notes: its clocks follow
  // from here. A line that does not follow the one before moves the
  // receiver there at once.
  void lineBegins(std::uint32_t due, int line);
  // The line after the one just played, due at `due`: when it does not
  // follow (a loop going back), the receiver is moved to it in time for its
  // clocks, cutting the current line's clocks short.
  void followedBy(int line, std::uint32_t due);
  // A new line period, from the next clock on.
  void setPeriod(int period);

  // The next clock or position message to send, while running.
  std::optional<std::uint32_t> nextDue() const;
  // Sends everything due at or before `time`, in order.
  void sendDue(std::uint32_t time);
  // Sends everything due before `time`.
  void sendBefore(std::uint32_t time) { sendDue(time - 1); }

  // Playing ends: Stop, if the receiver was started.
  void stop();

 private:
  // Clock `position`'s time from the line it counts from.
  std::uint32_t clockTime(std::int64_t position) const;
  std::uint32_t positionTime(int line, std::uint32_t due) const;
  // The receiver moves to `line` (due at `due`) at its sixteenth's time, or
  // at `notBefore` when that has passed.
  void scheduleMove(int line, std::uint32_t due, std::uint32_t notBefore);
  void sendMove();

  midi::OutputPort& port_;
  bool enabled_ = false;
  bool running_ = false;
  bool receiverRunning_ = false;  // Start or Continue sent, no Stop since
  bool clocking_ = false;         // timing clocks go out
  int period_ = 125;
  int linesPerBeat_ = 4;
  // The line the clocks count from, its due time, and the line expected next.
  int line_ = 1;
  std::uint32_t lineDue_ = 0;
  int expectedLine_ = 1;
  std::int64_t nextClock_ = 0;  // position of the next timing clock
  // A receiver to be moved: where, the line it moves to, and when.
  struct Move {
    std::uint32_t time;
    int line;
    std::uint32_t lineDue;
    bool begins;  // playing begins: line 1 is told with Start
  };
  std::optional<Move> move_;
};

}  // namespace qz::playback
