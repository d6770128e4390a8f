#include "playback/ClockOut.h"

#include <algorithm>

#include "midi/ShortMessage.h"

namespace qz::playback {

namespace {

std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
  const std::int64_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// n / d to the nearest whole number, halves up.
std::int64_t roundDiv(std::int64_t n, std::int64_t d) { return floorDiv(2 * n + d, 2 * d); }

// Signed difference: the clock's wrap-around after 49.7 days is absorbed.
bool notAfter(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) <= 0; }

// The line's place in the song, in clocks times the lines per beat, so that
// it is a whole number whatever the lines per beat.
std::int64_t scaledPosition(int line) { return static_cast<std::int64_t>(kClocksPerBeat) * (line - 1); }

}  // namespace

int sixteenthOf(int line, int linesPerBeat) {
  const std::int64_t sixteenths =
      floorDiv(scaledPosition(line), static_cast<std::int64_t>(kClocksPerSixteenth) * linesPerBeat);
  return static_cast<int>(std::clamp<std::int64_t>(sixteenths, 0, kLastSongPosition));
}

std::uint32_t ClockOut::clockTime(std::int64_t position) const {
  const std::int64_t distance = (position * linesPerBeat_ - scaledPosition(line_)) * period_;
  return lineDue_ + static_cast<std::uint32_t>(roundDiv(distance, kClocksPerBeat));
}

std::uint32_t ClockOut::positionTime(int line, std::uint32_t due) const {
  const std::int64_t sixteenth = sixteenthOf(line, linesPerBeat_);
  const std::int64_t distance = sixteenth * kClocksPerSixteenth * linesPerBeat_ - scaledPosition(line);
  // A song longer than the pointer reaches is told its last position, at the line.
  if (distance <= -static_cast<std::int64_t>(kClocksPerBeat) * linesPerBeat_) return due;
  // Rounded as the clocks are, so the sixteenth's clock goes out with it.
  return due + static_cast<std::uint32_t>(roundDiv(distance * period_, kClocksPerBeat));
}

std::uint32_t ClockOut::start(std::uint32_t now, std::uint32_t due, int line, int period, int linesPerBeat) {
  if (!enabled_) return due;
  running_ = true;
  receiverRunning_ = false;
  clocking_ = false;
  period_ = period;
  linesPerBeat_ = std::max(1, linesPerBeat);
  expectedLine_ = -1;
  // The clocks before the line need their time: the line waits for them
  // rather than have them bunched.
  const std::uint32_t told = positionTime(line, due);
  if (!notAfter(now, told)) due += now - told;
  scheduleMove(line, due, now);
  move_->begins = true;
  return due;
}

void ClockOut::countIn(std::uint32_t now, std::uint32_t due, int line, int period, int linesPerBeat) {
  if (!enabled_) return;
  running_ = true;
  receiverRunning_ = false;
  clocking_ = true;
  period_ = period;
  linesPerBeat_ = std::max(1, linesPerBeat);
  line_ = line;
  lineDue_ = due;
  expectedLine_ = -1;
  // The first clock at or after now, on the grid the line's clocks lie on.
  const std::int64_t before = static_cast<std::int64_t>(due - now) * kClocksPerBeat;
  nextClock_ =
      floorDiv(scaledPosition(line) * period_ - before, static_cast<std::int64_t>(period_) * linesPerBeat_);
  while (!notAfter(now, clockTime(nextClock_))) ++nextClock_;
  scheduleMove(line, due, now);
  move_->begins = true;
}

void ClockOut::scheduleMove(int line, std::uint32_t due, std::uint32_t notBefore) {
  std::uint32_t time = positionTime(line, due);
  if (notAfter(time, notBefore)) time = notBefore;
  move_ = Move{time, line, due, false};
}

void ClockOut::sendMove() {
  const Move move = *move_;
  move_.reset();
  const int sixteenth = sixteenthOf(move.line, linesPerBeat_);
  if (receiverRunning_) port_.send(midi::systemRealtime(midi::kStop));
  if (move.begins && move.line == 1) {
    port_.send(midi::systemRealtime(midi::kStart));
  } else {
    port_.send(midi::songPosition(sixteenth));
    port_.send(midi::systemRealtime(midi::kContinue));
  }
  receiverRunning_ = true;
  clocking_ = true;
  line_ = move.line;
  lineDue_ = move.lineDue;
  expectedLine_ = move.line;
  // The receiver counts from the sixteenth on; past the pointer's reach,
  // from the line's first clock.
  const std::int64_t fromSixteenth = static_cast<std::int64_t>(sixteenth) * kClocksPerSixteenth;
  nextClock_ = positionTime(move.line, move.lineDue) == move.lineDue
                   ? -floorDiv(-scaledPosition(move.line), linesPerBeat_)
                   : fromSixteenth;
}

void ClockOut::lineBegins(std::uint32_t due, int line) {
  if (!running_) return;
  if (move_) {
    if (move_->line == line && notAfter(move_->time, due)) {
      sendMove();
    } else {
      move_.reset();
    }
  }
  if (line != expectedLine_) {
    move_ = Move{due, line, due, false};
    sendMove();
  }
  line_ = line;
  lineDue_ = due;
  expectedLine_ = line + 1;
}

void ClockOut::followedBy(int line, std::uint32_t due) {
  if (!running_ || line == line_ + 1) return;
  scheduleMove(line, due, lineDue_);
}

void ClockOut::setPeriod(int period) {
  period_ = period;
  if (move_ && receiverRunning_)
    scheduleMove(move_->line, lineDue_ + static_cast<std::uint32_t>(period), lineDue_);
}

std::optional<std::uint32_t> ClockOut::nextDue() const {
  if (!running_) return std::nullopt;
  if (move_ && (!clocking_ || notAfter(move_->time, clockTime(nextClock_)))) return move_->time;
  if (!clocking_) return std::nullopt;
  return clockTime(nextClock_);
}

void ClockOut::sendDue(std::uint32_t time) {
  while (std::optional<std::uint32_t> due = nextDue()) {
    if (!notAfter(*due, time)) return;
    if (move_ && move_->time == *due) {
      sendMove();
    } else {
      port_.send(midi::systemRealtime(midi::kTimingClock));
      ++nextClock_;
    }
  }
}

void ClockOut::stop() {
  if (running_ && receiverRunning_) port_.send(midi::systemRealtime(midi::kStop));
  running_ = false;
  receiverRunning_ = false;
  clocking_ = false;
  move_.reset();
}

}  // namespace qz::playback
