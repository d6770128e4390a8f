#include "edit/Bookmarks.h"

#include <algorithm>

#include "texts/Texts.h"

namespace qz::edit {

Bookmarks::Bookmarks(toolkit::Toolkit& toolkit, editor::SongEditor& song, toolkit::Control& songGrid,
                     toolkit::ListControl& list, toolkit::PictureButton& addButton,
                     toolkit::PictureButton& deleteButton, ShowSkin showSkin, int mostBookmarks)
    : toolkit_(toolkit), song_(song), songGrid_(songGrid), list_(list), mostBookmarks_(mostBookmarks) {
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
  song_.model.addListener(*this);
  showBookmarks();
}

Bookmarks::~Bookmarks() { song_.model.removeListener(*this); }

void Bookmarks::songChanged(const song::SongChange& change) {
  if (change.what == song::SongChange::What::Replaced) {
    showBookmarks();
  } else if (change.what == song::SongChange::What::Setting &&
             change.setting == song::SongChange::Setting::Bookmarks) {
    showChangedBookmarks();
  }
}

void Bookmarks::showChangedBookmarks() {
  const std::vector<song::Bookmark>& marks = song_.model.bookmarks();
  // Adding is the common change, one at a time: the list grows by the new
  // bookmark rather than being filled again. An undone deletion also grows
  // the list by one, but anywhere in it.
  if (static_cast<std::size_t>(list_.count()) + 1 == marks.size() && listShowsFirstOf(marks)) {
    list_.addItem(marks.back().name, marks.back().line);
  } else {
    showBookmarks();
  }
}

bool Bookmarks::listShowsFirstOf(const std::vector<song::Bookmark>& marks) const {
  const std::vector<toolkit::ListControl::Item>& items = list_.items();
  if (items.size() > marks.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].text != marks[i].name || items[i].data != marks[i].line) return false;
  }
  return true;
}

void Bookmarks::showBookmarks() {
  list_.clear();
  const std::vector<song::Bookmark>& marks = song_.model.bookmarks();
  for (const song::Bookmark& mark : marks) list_.addItem(mark.name, mark.line);
}

std::string Bookmarks::defaultName() const {
  return std::string(texts::kBookmarkDefault) + " " + std::to_string(song_.model.bookmarks().size() + 1);
}

void Bookmarks::add() {
  std::string name = toolkit_.inputBox(texts::kBookmarkPrompt, texts::kBookmarkTitle, defaultName());
  const char* refusal = nullptr;
  if (name.empty()) {
    refusal = texts::kNoBookmarkName;
  } else if (name.find_first_of("\r\n") != std::string::npos) {
    // The song file stores a name as one line.
    refusal = texts::kBookmarkNameOnOneLine;
  } else if (song_.model.bookmarks().size() >= static_cast<std::size_t>(mostBookmarks_)) {
    refusal = texts::kTooManyBookmarks;
  }
  if (refusal) {
    toolkit_.messageBox(refusal, texts::kErrorTitleLowerCase, toolkit::MsgButtons::Ok,
                        toolkit::MsgIcon::Critical);
    return;
  }
  song_.model.addBookmark({name, song_.cursorLine()});
  song_.closeStep(texts::kStepAddBookmark);
}

void Bookmarks::remove() {
  // The chosen entry, by its position: a name may read empty in the list.
  int chosen = list_.selected();
  if (chosen < 0) {
    toolkit_.messageBox(texts::kNoBookmarkChosen, texts::kErrorTitle, toolkit::MsgButtons::Ok,
                        toolkit::MsgIcon::Critical);
    return;
  }
  song_.model.removeBookmark(static_cast<std::size_t>(chosen));
  list_.setSelected(-1);
  song_.closeStep(texts::kStepDeleteBookmark);
}

void Bookmarks::jump() {
  const int chosen = list_.selected();
  const std::vector<song::Bookmark>& marks = song_.model.bookmarks();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= marks.size()) return;
  // A song shortened since keeps its bookmarks: one past the end goes to
  // the last line.
  int line = std::clamp(marks[static_cast<std::size_t>(chosen)].line, 1, song_.length());
  song_.setCursorLine(line);
  song_.revealCursor(editor::EditorListener::Reveal::AtTop);
  songGrid_.focus();
  toolkit_.beep();
}

}  // namespace qz::edit
