#pragma once
// Realtime recording's clock: a count-in of whole beats with its window and
// metronome, then the recording line moving down one line per line period
// while the notes played land on it. The recorder keeps that line itself and
// the song grid's cursor follows it, so a cursor moved or a grid scrolled
// meanwhile cannot misplace a note. Ticks stay on a fixed grid (tick n is due
// at the start time + n line periods), so a late pass is followed by shorter
// waits. With a loop, the recording line goes from the passage's last line
// back to its first, so every pass records into the same lines.
//
// The recorder only keeps time; the notes are taken from the queue by the
// loop's recording mode (Transport), after the ticks that are due. Each note
// lands on the line whose period held its time stamp, however late the loop
// takes it, so the recorder remembers when each of the last lines began.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "midi/OutputPort.h"
#include "playback/ClockOut.h"
#include "playback/Loop.h"
#include "editor/SongEditor.h"
#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace qz::transport {

// "Record start in  2" with "CANCEL", shown during the count-in.
class CountInWindow {
 public:
  CountInWindow();
  toolkit::Form form{"countInWindow"};
  toolkit::Label beatsLeftLabel{"beatsLeftLabel"};
  toolkit::Button cancelButton{"cancelButton"};
};

// The caption for the beats left: a blank before a number that is not
// negative, as numbers are written out, after "Record start in ".
std::string countInCaption(int beatsLeft);

class RealtimeRecorder {
 public:
  struct Parts {
    toolkit::Toolkit& toolkit;
    editor::SongEditor& song;
    toolkit::Control& songGrid;  // given the focus back
    midi::OutputPort& out;
    toolkit::Form& mainWindow;
  };
  enum class Phase { Off, CountingIn, Recording };

  explicit RealtimeRecorder(Parts parts);

  CountInWindow countInWindow;
  // "CANCEL" or the count-in window's close box.
  std::function<void()> onCancel;

  // The realtime record dialog's beats before the start and metronome, told
  // again whenever one changes.
  void setCountIn(int beats, bool metronome) {
    countInBeats_ = beats;
    metronome_ = metronome;
  }

  Phase phase() const { return phase_; }
  bool running() const { return phase_ != Phase::Off; }
  bool recording() const { return phase_ == Phase::Recording; }

  // Starts the count-in for a recording from `startLine`: shows the
  // count-in window and disables the main window until the count-in ends.
  void start(int linePeriod, std::uint32_t now, int startLine,
             std::optional<playback::LoopPassage> loop = std::nullopt);
  // Where the recording line goes on after the passage's or the song's last
  // line.
  playback::LineWalk& walk() { return walk_; }
  const playback::LineWalk& walk() const { return walk_; }
  // The line a note played now lands on.
  int line() const;
  // The line a note played at `time` (on the clock the recorder is given)
  // lands on: the one whose period held it. A time before the recording's
  // first line gives that line (a note of the count-in starts the take); a
  // time older than the lines remembered gives the oldest one. Nothing for
  // a time after the last line of a recording that filled the song.
  std::optional<int> lineAt(std::uint32_t time) const;
  // The next tick or MIDI clock due.
  std::optional<std::uint32_t> nextDue() const;
  // The MIDI clock, when it is enabled: it runs through the count-in, and
  // the receiver starts with the recording's first line.
  playback::ClockOut& clock() { return clock_; }

  enum class Tick { NotDue, CountIn, RecordingBegins, NextLine, SongFull };
  // The tick that is due, if one is: a count-in beat, or the recording line
  // moving on. On the last line the song is full and the recorder stops by
  // itself.
  Tick onPass(std::uint32_t now);

  // Ends the recorder at once, from either phase; a count-in's window goes
  // and the main window is enabled again.
  void stop();

 private:
  int linesPerBeat() const;
  int beatsLeft() const;
  void click();
  Tick countInTick();
  Tick lineTick();
  void endCountIn();
  // The recording line began at the tick just due.
  void rememberLineStart();
  // The MIDI clock's beat follows the recording line from the tick just due.
  void lineBegins();

  // When a line began, on the fixed grid of ticks.
  struct LineStart {
    std::uint32_t time;
    int line;
  };
  // Over a second and a half even at 25 ms lines: far longer than the loop
  // keeps a note waiting.
  static constexpr int kLinesRemembered = 64;

  Parts parts_;
  int countInBeats_ = 0;
  bool metronome_ = false;
  playback::LineWalk walk_;
  playback::ClockOut clock_;
  Phase phase_ = Phase::Off;
  int period_ = 125;
  std::uint32_t reference_ = 0;  // when the last tick was due
  int line_ = 1;                 // the recording line
  int counter_ = 0;              // count-in ticks so far
  int beatPhase_ = 0;            // aligns the metronome with the start line
  // A ring of the lines begun, the newest at newestStart_.
  std::array<LineStart, kLinesRemembered> lineStarts_{};
  int newestStart_ = 0;
  int startsRemembered_ = 0;
  // When the last line of a recording that filled the song ended.
  std::optional<std::uint32_t> filledAt_;
};

}  // namespace qz::transport
