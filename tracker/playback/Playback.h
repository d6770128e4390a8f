#pragma once
// The playback engine: walks down the song one line per line period and
// sends, for every active track, its active lanes and the notes of its note
// columns. It keeps its own line; it moves the editor's cursor onto it, and a
// cursor the user moves while playing moves it. It runs on the program's one loop: the loop asks nextDue()
// how long it may sleep and calls onPass() when woken; due times stay on a fixed grid (due += period), so a
// late line is followed by shorter waits. A loop takes playback from a
// passage's last line back to its first, releasing the notes still sounding
// just before the first line's notes; muted tracks (and, while a track is
// soloed, the others) send nothing.

#include <array>
#include <cstdint>
#include <optional>

#include "editor/SongEditor.h"
#include "midi/OutputPort.h"
#include "midi/ShortMessage.h"
#include "playback/ClockOut.h"
#include "playback/Loop.h"
#include "song/Model.h"

namespace qz::playback {

// Note-offs of the notes still sounding, one per track slot and note column,
// or nothing when the column is silent.
class PendingNoteOffs {
 public:
  static constexpr int kTrackSlots = 17;
  std::optional<midi::ShortMessage>& at(int track, int column) {
    return offs_[static_cast<std::size_t>(track)][static_cast<std::size_t>(column)];
  }
  void clear();

 private:
  std::array<std::array<std::optional<midi::ShortMessage>, song::kNoteColumns + 1>, kTrackSlots> offs_{};
};

// Whole milliseconds per line, halves to even: 120 BPM at 4 lines per beat
// gives 125, 96 BPM at 2 gives 312.
int linePeriod(double beatsPerMinute, double linesPerBeat);

class Player : private song::SongListener {
 public:
  // Listens to the editor's song for tracks that go while their notes sound;
  // its mute and solo say which tracks play, its selection what a loop
  // plays, and its cursor follows the line played.
  Player(editor::SongEditor& song, midi::OutputPort& port);
  // A song played with no one editing it (rendered offline): every track
  // plays, nothing loops and no cursor follows.
  Player(song::SongModel& song, midi::OutputPort& port);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool playing() const { return playing_; }
  PendingNoteOffs& pending() { return pending_; }

  // Line `line` is due one period after `now` (later, when the MIDI clock
  // needs time to bring the receiver to the line's beat); it lies in `loop`,
  // the passage looped first, if there is one.
  void start(int period, std::uint32_t now, int line, std::optional<LoopPassage> loop = std::nullopt);
  // Playing follows another sequencer's clock from `line`: no line falls
  // due by itself, each is played by playFollowedLine().
  void startFollowing(int line, std::optional<LoopPassage> loop = std::nullopt);
  bool following() const { return playing_ && following_; }
  // Where playback goes on after the last line of the passage looped, or of
  // the song: asked there each time.
  LineWalk& walk() { return walk_; }
  const LineWalk& walk() const { return walk_; }
  // The line played next.
  int line() const { return line_; }
  void moveTo(int line) { line_ = line; }
  int period() const { return period_; }
  // When the next line or clock is due, while playing.
  std::optional<std::uint32_t> nextDue() const;
  // The MIDI clock sent with the lines, when it is enabled.
  ClockOut& clock() { return clock_; }

  enum class Pass { Waiting, LinePlayed, LastLinePlayed };
  // Sends the current line if it is due and moves on to the next.
  // After the last line the caller runs the stop sequence.
  Pass onPass(std::uint32_t now);
  // While following: the current line, now, and on to the next.
  Pass playFollowedLine(std::uint32_t now);

  // Stop to the clock's receiver, pending note-offs and channel reset on
  // channels 0 to 14; playing ends.
  void stopSequence();
  // The notes of tracks that no longer sound (just muted, or left out by a
  // solo) are released at once.
  void releaseSilencedTracks();
  // Playing ends without the stop sequence, as when recording takes over:
  // the caller silences the channels, and the note-offs stay pending.
  void halt();

 private:
  // A track removed (deleted, or its creation undone) sends nothing more:
  // its sounding notes are released at once rather than at the stop. A new
  // tempo counts from the last line's due time on.
  void songChanged(const song::SongChange& change) override;
  // The current line, due at `due`, with its MIDI clock, and on to the next.
  Pass playDueLine(std::uint32_t due, std::uint32_t now);
  void playLine(int line);
  void playTrack(int track, int line);
  // Every pending note-off, in the stop sequence's order of track slots.
  void releaseSounding();
  void releaseTrack(int slot);
  bool plays(int track) const { return !editor_ || editor_->trackSwitches().sounds(track); }

  editor::SongEditor* editor_;
  song::SongModel& song_;
  midi::OutputPort& port_;
  LineWalk walk_;
  int line_ = 1;
  PendingNoteOffs pending_;
  bool playing_ = false;
  bool following_ = false;  // the lines come with another sequencer's clock
  int period_ = 125;
  std::uint32_t reference_ = 0;  // when the last line was due
  bool wrapped_ = false;         // the next line begins a new pass of the loop
  ClockOut clock_;
};

}  // namespace qz::playback
