#include "edit/Bookmarks.h"

#include <algorithm>

#include "texts/Texts.h"

namespace qz::edit {

Bookmarks::Bookmarks(ui::Toolkit& toolkit, song::SongDocument& song, ui::ListControl& list,
                     ui::PictureButton& addButton, ui::PictureButton& deleteButton, ShowSkin showSkin,
                     int mostBookmarks)
    : toolkit_(toolkit), song_(song), list_(list), mostBookmarks_(mostBookmarks) {
  addButton.onMouseDown = [showSkin, &addButton] { showSkin(addButton, "addbook2.bmp"); };
  addButton.onMouseUp = [this, showSkin, &addButton] {
    showSkin(addButton, "addbook1.bmp");
    add();
  };
  deleteButton.onMouseDown = [showSkin, &deleteButton] { showSkin(deleteButton, "delbook2.bmp"); };
  deleteButton.onMouseUp = [this, showSkin, &deleteButton] {
    showSkin(deleteButton, "delbook1.bmp");
    remove();
  };
  list_.onClick = [this] { jump(); };
}

std::string Bookmarks::defaultName() const {
  return std::string(texts::kBookmarkDefault) + " " + std::to_string(list_.count() + 1);
}

void Bookmarks::add() {
  std::string name = toolkit_.inputBox(texts::kBookmarkPrompt, texts::kBookmarkTitle, defaultName());
  const char* refusal = nullptr;
  if (name.empty()) {
    refusal = texts::kNoBookmarkName;
  } else if (name.find_first_of("\r\n") != std::string::npos) {
    // The song file stores a name as one line.
    refusal = texts::kBookmarkNameOnOneLine;
  } else if (list_.count() >= mostBookmarks_) {
    refusal = texts::kTooManyBookmarks;
  }
  if (refusal) {
    toolkit_.messageBox(refusal, texts::kErrorTitleLowerCase, ui::MsgButtons::Ok, ui::MsgIcon::Critical);
    return;
  }
  song_.markModified();
  list_.addItem(name, song_.tracks.row());
}

void Bookmarks::remove() {
  // The chosen entry, by its position: a name may read empty in the list.
  int chosen = list_.selected();
  if (chosen < 0) {
    toolkit_.messageBox(texts::kNoBookmarkChosen, texts::kErrorTitle, ui::MsgButtons::Ok,
                        ui::MsgIcon::Critical);
    return;
  }
  list_.removeItem(chosen);
  list_.setSelected(-1);
  song_.markModified();
}

void Bookmarks::jump() {
  int chosen = list_.selected();
  if (chosen < 0) return;
  // A song shortened since keeps its bookmarks: one past the end goes to
  // the last line.
  int line =
      std::clamp(static_cast<int>(list_.items()[static_cast<std::size_t>(chosen)].data), 1, song_.length());
  song_.tracks.setRow(line);
  song_.tracks.setTopRow(line);
  song_.tracks.focus();
  toolkit_.beep();
}

}  // namespace qz::edit
