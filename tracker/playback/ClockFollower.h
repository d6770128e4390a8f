#pragma once
// Following another sequencer's MIDI clock: the timing clocks, Start,
// Continue, Stop and Song Position Pointer it sends, each with the time it
// arrived, become the lines to play and when. Line n of a song with L lines
// per beat begins at clock 24 (n - 1) / L from the song's start, so a line
// that begins on a clock goes out with that clock (every beat's first line
// does); one that begins between two clocks (5 or 7 lines per beat) goes out
// that fraction of the clock interval after the first, the interval measured
// over the last beat, and never after the second.
//
// Input that would make playback jump is left out and counted: Start, Continue
// or a position while running, clocks closer together than 1000 BPM gives or
// further apart than 10 BPM does. Clocks that a held-up delivery brings
// close behind a late one are not a burst: as many as the gap behind the
// late one had room for are counted. A position past the song's end is its last
// line. A Continue without a position goes on from where the last run
// stopped. A clock that stops coming (500 ms while running) ends the run, so
// no note is left sounding.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "midi/ShortMessage.h"

namespace qz::playback {

class ClockFollower {
 public:
  // A run ends this long after its last clock.
  static constexpr std::uint32_t kClockTimeout = 500;
  // Clock intervals outside these are not the tempo of any song: at 1000 BPM
  // a clock comes every 2.5 ms, at 10 BPM every 250 ms.
  static constexpr double kShortestInterval = 60000.0 / (1000 * 24);
  static constexpr double kLongestInterval = 60000.0 / (10 * 24);

  struct Song {
    int linesPerBeat = 4;
    int length = 1;
  };

  struct Action {
    enum Kind { Begin, Line, End } kind;
    std::uint32_t time;  // when it falls due
    int line = 0;        // the line a run begins with
    bool operator==(const Action& o) const { return kind == o.kind && time == o.time && line == o.line; }
  };

  // A message from the input port, in the order of arrival; `song` as it is
  // now.
  std::vector<Action> received(midi::ShortMessage message, std::uint32_t time, const Song& song);
  // What falls due by `now` without a message: a line between clocks, or the
  // end of a run whose clock has stopped.
  std::vector<Action> pass(std::uint32_t now);
  // When pass() has something to do next.
  std::optional<std::uint32_t> nextDue() const;

  // The run ends from our side (the song's last line, or the user): clocks
  // go on being measured, and the next run needs Start or Continue.
  void stopped();

  bool running() const { return running_; }
  // Beats per minute over the last beat's clocks; nothing before a beat of
  // steady clocks.
  std::optional<double> measuredTempo() const;
  // Messages left out as bad input since the follower was made.
  std::uint64_t ignoredCount() const { return ignored_; }

 private:
  void clock(std::uint32_t time, std::vector<Action>& actions);
  void begin(std::int64_t position, std::uint32_t time, const Song& song);
  void emitLine(std::uint32_t time, std::vector<Action>& actions);
  std::optional<double> interval() const;

  bool running_ = false;
  bool begun_ = false;  // the run's first line has gone out
  int linesPerBeat_ = 4;
  int firstLine_ = 1;
  std::int64_t position_ = 0;                   // clocks from the song's start of the next clock
  std::int64_t nextLineScaled_ = 0;             // the next line's position, times the lines per beat
  std::optional<std::uint32_t> betweenClocks_;  // a line due between two clocks
  std::optional<std::int64_t> songPosition_;    // in clocks, told while stopped
  std::int64_t resumePosition_ = 0;             // where the last run stopped
  std::optional<std::uint32_t> lastClock_;
  std::uint32_t runTimer_ = 0;  // the last clock of the run, or its start
  // The last beat's clock intervals, as a ring, and how many were measured
  // since the clock last paused.
  std::array<std::uint32_t, 24> intervals_{};
  std::size_t intervalCount_ = 0;
  int owed_ = 0;  // clocks a late one came without, expected close behind it
  std::uint64_t ignored_ = 0;
};

}  // namespace qz::playback
