#include "edit/EditCommands.h"

#include <algorithm>

#include "edit/NoteRewrite.h"
#include "texts/Texts.h"

namespace qz::edit {

namespace {

// The song grid does not redraw and the main window takes no input while a
// block is worked on; both come back however the work ends.
class FrozenWindow {
 public:
  FrozenWindow(toolkit::Grid& grid, toolkit::Form& window) : grid_(grid), window_(window) {
    grid_.setRedraw(false);
    window_.setEnabled(false);
  }
  ~FrozenWindow() {
    grid_.setRedraw(true);
    window_.setEnabled(true);
  }
  FrozenWindow(const FrozenWindow&) = delete;
  FrozenWindow& operator=(const FrozenWindow&) = delete;

 private:
  toolkit::Grid& grid_;
  toolkit::Form& window_;
};

int columnInTrack(int column) { return column % 9; }
bool isEffectColumn(int column) { return columnInTrack(column) == 0; }

}  // namespace

void Clipboard::reset(int columns, int lines) {
  columns_ = columns;
  lines_ = lines;
  cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(lines), Cell{});
}

EditCommands::EditCommands(toolkit::Toolkit& toolkit, editor::SongEditor& song, toolkit::Grid& songGrid,
                           toolkit::Form& mainWindow)
    : toolkit_(toolkit), song_(song), songGrid_(songGrid), mainWindow_(mainWindow) {}

bool EditCommands::selectedBlock(Block& block) {
  const int col = song_.cursorColumn(), colSel = song_.selectionColumn();
  if (editor::trackOfColumn(col) != editor::trackOfColumn(colSel) || isEffectColumn(col) ||
      isEffectColumn(colSel)) {
    toolkit_.messageBox(texts::kBlockOutsideOneTrack, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                        toolkit::MsgIcon::Critical);
    return false;
  }
  block.firstLine = std::min(song_.cursorLine(), song_.selectionLine());
  block.lastLine = std::max(song_.cursorLine(), song_.selectionLine());
  block.firstColumn = std::min(col, colSel);
  block.lastColumn = std::max(col, colSel);
  return true;
}

// ---- cut, copy, paste

void EditCommands::copySelection() { copyBlock(false); }

void EditCommands::cutSelection() { copyBlock(true); }

void EditCommands::copyBlock(bool cut) {
  Block block;
  if (!selectedBlock(block)) return;
  toolkit::Grid& grid = songGrid_;
  const int track = editor::trackOfColumn(block.firstColumn);
  {
    FrozenWindow frozen(grid, mainWindow_);
    clipboard_.reset(block.columns(), block.lines());
    for (int c = block.firstColumn; c <= block.lastColumn; ++c) {
      for (int r = block.firstLine; r <= block.lastLine; ++r) {
        Clipboard::Cell& cell = clipboard_.at(c - block.firstColumn, r - block.firstLine);
        cell.stored = song_.notes.get(track, columnInTrack(c), r);
        if (cut) song_.clearNote(track, columnInTrack(c), r);
      }
    }
    song_.setCursor(block.lastLine, block.lastColumn);
  }
  if (cut) song_.closeStep(texts::kStepCut);
}

void EditCommands::pasteClipboard() {
  // Nothing was copied or cut since the program started.
  if (clipboard_.empty()) return;
  toolkit::Grid& grid = songGrid_;
  const int line = song_.cursorLine(), column = song_.cursorColumn();
  const int lastLine = line + clipboard_.lines() - 1;
  const int lastColumn = column + clipboard_.columns() - 1;
  if (lastLine > song_.length() || isEffectColumn(lastColumn) || isEffectColumn(column) ||
      editor::trackOfColumn(lastColumn) != editor::trackOfColumn(column)) {
    toolkit_.messageBox(texts::kNoRoomToPaste, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                        toolkit::MsgIcon::Critical);
    return;
  }
  const int track = editor::trackOfColumn(column);
  song::TrackRecord& record = song_.track[static_cast<std::size_t>(track)];
  {
    FrozenWindow frozen(grid, mainWindow_);
    {
      song::SongModel::TrackNotesEdit notes = song_.model.editNotes(track);
      for (int c = column; c <= lastColumn; ++c) {
        notes.willRewrite(columnInTrack(c), line, lastLine);
        for (int r = line; r <= lastLine; ++r) {
          const Clipboard::Cell& cell = clipboard_.at(c - column, r - line);
          // A note plays on the channel of the track it is pasted into.
          song::NoteEntry stored =
              cell.stored.isNote() ? onChannel(cell.stored, record.channel) : cell.stored;
          notes.set(columnInTrack(c), r, stored);
        }
        record.noteColumns = std::max(record.noteColumns, columnInTrack(c));
      }
    }
    song_.setCursor(lastLine, lastColumn);
  }
  song_.closeStep(texts::kStepPaste);
}

// ---- velocity and transposition

template <typename Rewrite>
void EditCommands::rewriteNotes(const Block& block, const char* stepName, Rewrite rewrite) {
  toolkit::Grid& grid = songGrid_;
  const int track = editor::trackOfColumn(block.firstColumn);
  {
    FrozenWindow frozen(grid, mainWindow_);
    {
      song::SongModel::TrackNotesEdit notes = song_.model.editNotes(track);
      for (int c = block.firstColumn; c <= block.lastColumn; ++c) {
        notes.willRewrite(columnInTrack(c), block.firstLine, block.lastLine);
        for (int r = block.firstLine; r <= block.lastLine; ++r) {
          song::NoteEntry entry = notes.get(columnInTrack(c), r);
          if (!entry.isNote()) continue;
          notes.set(columnInTrack(c), r, rewrite(entry));
        }
      }
    }
    song_.setCursor(block.lastLine, block.lastColumn);
  }
  song_.closeStep(stepName);
}

void EditCommands::setSelectionVelocity() {
  Block block;
  if (!selectedBlock(block)) return;
  std::string answer =
      toolkit_.inputBox(texts::kFixedVelocityPrompt, texts::kVelocityTitle, texts::kFixedVelocityDefault);
  if (answer.empty()) return;
  std::optional<int> velocity = velocityAnswer(answer, kHighestVelocity);
  if (!velocity) {
    toolkit_.messageBox(texts::kFixedVelocityRange, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                        toolkit::MsgIcon::Critical);
    return;
  }
  rewriteNotes(block, texts::kStepVelocity,
               [&](song::NoteEntry note) { return withVelocity(note, *velocity); });
}

void EditCommands::scaleSelectionVelocity() {
  Block block;
  if (!selectedBlock(block)) return;
  std::string answer =
      toolkit_.inputBox(texts::kVelocityPercentPrompt, texts::kVelocityTitle, texts::kVelocityPercentDefault);
  if (answer.empty()) return;
  std::optional<int> percent = velocityAnswer(answer, kHighestVelocityPercent);
  if (!percent) {
    toolkit_.messageBox(texts::kVelocityPercentRange, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                        toolkit::MsgIcon::Critical);
    return;
  }
  rewriteNotes(block, texts::kStepVelocity,
               [&](song::NoteEntry note) { return withVelocityPercent(note, *percent); });
}

void EditCommands::transposeSelection() {
  Block block;
  if (!selectedBlock(block)) return;
  std::string answer =
      toolkit_.inputBox(texts::kTransposePrompt, texts::kTransposeTitle, texts::kTransposeDefault);
  if (answer.empty()) return;
  const int shift = transposeAnswer(answer);
  rewriteNotes(block, texts::kStepTranspose, [&](song::NoteEntry note) { return transposed(note, shift); });
}

}  // namespace qz::edit
