#pragma once
// The Edit menu's block commands: cut, copy and paste through the program's
// own clipboard, and the velocity and transposition of the notes in a block.
// A block is the rectangle between the song grid's cursor and its selection
// corner; it lies in the note columns of one track. The clipboard lives as
// long as the program and survives New and Open.

#include <string>
#include <vector>

#include "editor/SongEditor.h"
#include "toolkit/Color.h"
#include "toolkit/Form.h"
#include "toolkit/Grid.h"
#include "toolkit/Toolkit.h"

namespace qz::edit {

// Lines and song grid columns of a block, both ends included.
struct Block {
  int firstLine = 1, lastLine = 1;
  int firstColumn = 1, lastColumn = 1;
  int lines() const { return lastLine - firstLine + 1; }
  int columns() const { return lastColumn - firstColumn + 1; }
};

// What copy and cut took: per cell its note entry, column by column (the
// song grid shows a pasted entry as it shows any other).
class Clipboard {
 public:
  struct Cell {
    song::NoteEntry stored;
  };
  bool empty() const { return cells_.empty(); }
  int columns() const { return columns_; }
  int lines() const { return lines_; }
  void reset(int columns, int lines);
  Cell& at(int column, int line) { return cells_[index(column, line)]; }
  const Cell& at(int column, int line) const { return cells_[index(column, line)]; }

 private:
  std::size_t index(int column, int line) const {
    return static_cast<std::size_t>(column) * static_cast<std::size_t>(lines_) +
           static_cast<std::size_t>(line);
  }
  int columns_ = 0, lines_ = 0;
  std::vector<Cell> cells_;
};

class EditCommands {
 public:
  // The song grid and the main window are frozen while a block is worked on.
  EditCommands(toolkit::Toolkit& toolkit, editor::SongEditor& song, toolkit::Grid& songGrid,
               toolkit::Form& mainWindow);

  void copySelection();
  void cutSelection();
  void pasteClipboard();
  void setSelectionVelocity();
  void scaleSelectionVelocity();
  void transposeSelection();

  const Clipboard& clipboard() const { return clipboard_; }

 private:
  // The block under the cursor, or a refusal shown when it leaves one
  // track's note columns.
  bool selectedBlock(Block& block);
  void copyBlock(bool cut);
  // Rewrites every note of the selected block with `rewrite` after asking
  // for its number.
  template <typename Rewrite>
  void rewriteNotes(const Block& block, const char* stepName, Rewrite rewrite);

  toolkit::Toolkit& toolkit_;
  editor::SongEditor& song_;
  toolkit::Grid& songGrid_;
  toolkit::Form& mainWindow_;
  Clipboard clipboard_;
};

}  // namespace qz::edit
