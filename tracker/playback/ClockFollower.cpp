#include "playback/ClockFollower.h"

#include <algorithm>
#include <cmath>

#include "playback/ClockOut.h"

namespace qz::playback {

namespace {

std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
  const std::int64_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}
std::int64_t ceilDiv(std::int64_t n, std::int64_t d) { return -floorDiv(-n, d); }

// Signed difference: the clock's wrap-around after 49.7 days is absorbed.
std::int32_t since(std::uint32_t now, std::uint32_t then) { return static_cast<std::int32_t>(now - then); }

}  // namespace

std::vector<ClockFollower::Action> ClockFollower::received(midi::ShortMessage message, std::uint32_t time,
                                                           const Song& song) {
  std::vector<Action> actions;
  switch (message.status) {
    case midi::kTimingClock:
      clock(time, actions);
      break;
    case midi::kStart:
    case midi::kContinue:
      if (running_) {
        ++ignored_;
        break;
      }
      begin(message.status == midi::kStart ? 0 : songPosition_.value_or(resumePosition_), time, song);
      songPosition_.reset();
      break;
    case midi::kSongPosition:
      if (running_) {
        ++ignored_;
        break;
      }
      songPosition_ = static_cast<std::int64_t>(midi::songPositionOf(message)) * kClocksPerSixteenth;
      break;
    case midi::kStop:
      if (!running_) break;
      actions.push_back({Action::End, time});
      stopped();
      break;
    default:
      break;
  }
  return actions;
}

void ClockFollower::begin(std::int64_t position, std::uint32_t time, const Song& song) {
  running_ = true;
  begun_ = false;
  betweenClocks_.reset();
  runTimer_ = time;
  linesPerBeat_ = std::max(1, song.linesPerBeat);
  // The first line that begins at or after the position; past the song's
  // end, its last line, from the clock at or before it.
  const int length = std::max(1, song.length);
  const std::int64_t line = ceilDiv(position * linesPerBeat_, kClocksPerBeat) + 1;
  firstLine_ = static_cast<int>(std::clamp<std::int64_t>(line, 1, length));
  nextLineScaled_ = static_cast<std::int64_t>(kClocksPerBeat) * (firstLine_ - 1);
  position_ = std::min(position, floorDiv(nextLineScaled_, linesPerBeat_));
}

void ClockFollower::clock(std::uint32_t time, std::vector<Action>& actions) {
  if (lastClock_) {
    const std::int32_t gap = since(time, *lastClock_);
    if (gap < kShortestInterval) {
      // Clocks held up on their way come close behind a late one: they are
      // the ones the gap owes. Any more is a burst, and the clock that began
      // it stands.
      if (owed_ == 0) {
        ++ignored_;
        return;
      }
      --owed_;
    } else if (gap > kLongestInterval) {
      // Too slow to be a tempo: measured from here on, but not counted.
      lastClock_ = time;
      intervalCount_ = 0;
      owed_ = 0;
      if (running_) ++ignored_;
      return;
    } else if (const std::optional<double> each = interval()) {
      // A gap of several intervals owes the clocks that should have come in it.
      owed_ += static_cast<int>(std::max<long>(0, std::lround(gap / *each) - 1));
    }
    intervals_[intervalCount_ % intervals_.size()] = static_cast<std::uint32_t>(gap);
    ++intervalCount_;
  }
  lastClock_ = time;
  if (!running_) return;
  runTimer_ = time;
  // A line placed before this clock goes out now at the latest.
  if (betweenClocks_) {
    emitLine(time, actions);
    betweenClocks_.reset();
  }
  const std::int64_t here = position_ * linesPerBeat_;
  if (nextLineScaled_ <= here) {
    emitLine(time, actions);
    nextLineScaled_ += kClocksPerBeat;
  }
  // Lines are at least three clocks apart: one at most begins before the
  // next clock.
  if (nextLineScaled_ < here + linesPerBeat_) {
    if (const std::optional<double> each = interval()) {
      const double after = static_cast<double>(nextLineScaled_ - here) / linesPerBeat_ * *each;
      betweenClocks_ = time + static_cast<std::uint32_t>(std::lround(after));
      nextLineScaled_ += kClocksPerBeat;
    }
  }
  ++position_;
}

void ClockFollower::emitLine(std::uint32_t time, std::vector<Action>& actions) {
  if (!begun_) {
    actions.push_back({Action::Begin, time, firstLine_});
    begun_ = true;
  } else {
    actions.push_back({Action::Line, time});
  }
}

std::vector<ClockFollower::Action> ClockFollower::pass(std::uint32_t now) {
  std::vector<Action> actions;
  if (!running_) return actions;
  if (betweenClocks_ && since(now, *betweenClocks_) >= 0) {
    emitLine(*betweenClocks_, actions);
    betweenClocks_.reset();
  }
  if (since(now, runTimer_) >= static_cast<std::int32_t>(kClockTimeout)) {
    actions.push_back({Action::End, runTimer_ + kClockTimeout});
    stopped();
  }
  return actions;
}

std::optional<std::uint32_t> ClockFollower::nextDue() const {
  if (!running_) return std::nullopt;
  const std::uint32_t timeout = runTimer_ + kClockTimeout;
  if (betweenClocks_ && since(*betweenClocks_, timeout) < 0) return betweenClocks_;
  return timeout;
}

void ClockFollower::stopped() {
  if (running_) resumePosition_ = position_;
  running_ = false;
  betweenClocks_.reset();
}

std::optional<double> ClockFollower::interval() const {
  const std::size_t count = std::min<std::size_t>(intervalCount_, intervals_.size());
  if (count == 0) return std::nullopt;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += intervals_[i];
  return sum / static_cast<double>(count);
}

std::optional<double> ClockFollower::measuredTempo() const {
  if (intervalCount_ < intervals_.size()) return std::nullopt;
  return 60000.0 / (*interval() * kClocksPerBeat);
}

}  // namespace qz::playback
