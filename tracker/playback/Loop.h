#pragma once
// Looping: after the last line of a passage, playing (or recording) goes on
// at the passage's first line, one line period later like any other line.
// The passage is asked for only at a wrap, so a new selection, or the loop
// switched off, counts from the next wrap on and never cuts a pass short.

#include <optional>

#include "editor/SongEditor.h"

namespace qz::playback {

// The lines a loop plays over and over, both ends included; without a last
// line, the whole song from `first` to its end, however long it grows.
struct LoopPassage {
  int first = 1;
  std::optional<int> last;
  bool coversSelection() const { return last.has_value(); }
  int lastIn(int songLength) const;
};

// Decides, line by line, where playing goes on: down the song, or back to
// the passage's first line.
class LineWalk {
 public:
  // The editor's selection is the passage a loop plays; without an editor
  // nothing is selected, and a loop plays the whole song.
  explicit LineWalk(const editor::SongEditor& song) : song_(&song) {}
  LineWalk() = default;

  // "Loop selection" on or off, from the next wrap on.
  void setLooping(bool on) { looping_ = on; }
  // The passage a wrap goes back to now: the selected lines, or the whole
  // song without a selection; nothing while looping is off.
  std::optional<LoopPassage> passage() const;

  // Playing starts inside `passage`, or without a loop.
  void start(std::optional<LoopPassage> passage) { inEffect_ = passage; }
  // A selected passage loops (not the whole song).
  bool loopingSelection() const { return inEffect_ && inEffect_->coversSelection(); }

  struct Next {
    int line;
    bool wrapped;  // back at a passage's first line
  };
  // The line after `line` in a song of `songLength` lines; nothing when the
  // song ends with it.
  std::optional<Next> after(int line, int songLength);

 private:
  const editor::SongEditor* song_ = nullptr;
  bool looping_ = false;
  std::optional<LoopPassage> inEffect_;
};

}  // namespace qz::playback
