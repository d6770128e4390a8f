#pragma once
// Bookmarks: named lines of the song, kept by the song model in the order
// they were added and shown in the drop-down list `bookmark` (each entry's
// text the name, its item data the line). Image1 (`addBookmarkButton`) adds one for
// the cursor's line, Image2 (`deleteBookmarkButton`) deletes the chosen one, and choosing
// an entry jumps to its line.

#include <functional>
#include <string>

#include "toolkit/Control.h"
#include "toolkit/Toolkit.h"
#include "editor/SongEditor.h"

namespace qz::edit {

class Bookmarks : private song::SongListener {
 public:
  // Shows a picture of the "skin" folder on a button.
  using ShowSkin = std::function<void(toolkit::PictureButton& button, const char* bitmap)>;

  // `mostBookmarks`: the most a song holds, so that every song saved can be
  // read back (the song file's bound).
  // `songGrid` takes the focus after a jump.
  Bookmarks(toolkit::Toolkit& toolkit, editor::SongEditor& song, toolkit::Control& songGrid,
            toolkit::ListControl& list, toolkit::PictureButton& addButton,
            toolkit::PictureButton& deleteButton, ShowSkin showSkin, int mostBookmarks);
  ~Bookmarks();
  Bookmarks(const Bookmarks&) = delete;
  Bookmarks& operator=(const Bookmarks&) = delete;

  // Image1's mouse-up: asks for a name and bookmarks the cursor's line.
  void add();
  // Image2's mouse-up: deletes the chosen bookmark.
  void remove();
  // An entry was chosen: its line comes to the top, the cursor onto it.
  void jump();

  // The name the input box offers for the next bookmark: "bookmark 4" when
  // the list holds three.
  std::string defaultName() const;

 private:
  void songChanged(const song::SongChange& change) override;
  // The list from the model's bookmarks.
  void showBookmarks();
  // The same after a bookmark was added or removed: one added is appended.
  void showChangedBookmarks();
  // Whether the list shows the first bookmarks of `marks`, in order.
  bool listShowsFirstOf(const std::vector<song::Bookmark>& marks) const;

  toolkit::Toolkit& toolkit_;
  editor::SongEditor& song_;
  toolkit::Control& songGrid_;
  toolkit::ListControl& list_;
  int mostBookmarks_;
};

}  // namespace qz::edit
