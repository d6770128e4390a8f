#pragma once
// Typing effect values into the song grid's effect columns. A value typed
// into a cell becomes a key value of the track's shown lane; an erased cell
// deletes the key value. The entry state also serialises the grid's nested
// notifications: moving the cursor from code raises the same cell events as
// the user does.

#include "toolkit/Grid.h"
#include "toolkit/Toolkit.h"
#include "song/Progress.h"
#include "editor/SongEditor.h"

namespace qz::effects {

enum class EntryState { Idle, OnEffectCell, Typing, Committing };

class EffectEntry {
 public:
  // The value is typed into the song grid's cell, which shows it until it
  // is entered.
  EffectEntry(toolkit::Toolkit& toolkit, editor::SongEditor& song, toolkit::Grid& songGrid,
              song::Progress& progress)
      : toolkit_(toolkit), song_(song), grid_(songGrid), progress_(progress) {}

  EntryState state() const { return state_; }
  bool idle() const { return state_ == EntryState::Idle; }

  // The cursor entered a cell (after the current track was recomputed).
  void cellEntered();
  // A character typed while an entry is open: Backspace, Enter or text.
  void characterTyped(int ch);
  // The cursor leaves the cell: an open entry is committed.
  void cellLeft();
  // Also run when the grid validates before the focus leaves it.
  void commit();
  // Forgets an open entry: the typed text goes and the cell shows the
  // song's value again. Undo and redo do this first, so that a half-typed
  // value never becomes a step of its own, nor lands on a cell the step
  // moves or removes.
  void drop();

 private:
  void storeTypedValue(int track, int lane, int line);
  void deleteKeyValue(int track, int lane, int line);
  void refuse(const char* message);
  bool typedCellInSong() const;
  void forgetTypedText();

  toolkit::Toolkit& toolkit_;
  editor::SongEditor& song_;
  toolkit::Grid& grid_;
  song::Progress& progress_;
  EntryState state_ = EntryState::Idle;
  // The cell typed into: a commit writes there, whatever moved the cursor
  // since (a grid losing the cell's line or track moves it before the
  // commit runs).
  int typedLine_ = 0;
  int typedColumn_ = 0;
};

}  // namespace qz::effects
