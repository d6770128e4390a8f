// Bookmarks: adding one for the cursor's line with the name asked for,
// deleting the chosen one, jumping to a bookmark's line, and bookmarks kept
// in the song file.
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "edit/Bookmarks.h"
#include "files/SongFile.h"

namespace qz::test {
namespace {

// names[i] and lines[i] belong to the same list entry. Equality compares both in order, so the
// right entries in another order still fail a test.
struct BookmarkNames {
  std::vector<std::string> names;
  std::vector<long> lines;
  bool operator==(const BookmarkNames& o) const { return names == o.names && lines == o.lines; }
};

// Reads the list on the main window, where an item's text is the name and its data the line, so
// the tests check what the user sees.
BookmarkNames listed(TrackerFixture& f) {
  BookmarkNames b;
  for (const auto& item : f.main().bookmark.items()) {
    b.names.push_back(item.text);
    b.lines.push_back(item.data);
  }
  return b;
}

class Bookmarks : public ::testing::Test {
 protected:
  void SetUp() override { f.start(); }
  void add(int line, const std::string& answer) {
    f.grid().setCursor(line, 3);
    // The answer has to be queued first: the name box opens during the button press and takes it
    // from there.
    f.ui.answerInput(answer);
    f.main().addBookmarkButton.userPress();
  }
  TrackerFixture f;
};

TEST_F(Bookmarks, AddedWithTheirNamesForTheCursorLine) {
  ASSERT_TRUE(f.main().bookmark.enabled());
  add(5, "intro");
  add(33, "theme");
  add(5, "theme");  // names and lines may repeat
  EXPECT_EQ(listed(f), (BookmarkNames{{"intro", "theme", "theme"}, {5, 33, 5}}));
  EXPECT_TRUE(f.song().modified());
  // Each box offers the next number in the list as the default name.
  ASSERT_EQ(f.ui.inputs().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& box = f.ui.inputs()[i];
    EXPECT_EQ(box.prompt, "Enter a name for this bookmark");
    EXPECT_EQ(box.title, "Add a bookmark");
    EXPECT_EQ(box.defaultText, "bookmark " + std::to_string(i + 1));
  }
  EXPECT_TRUE(f.ui.messages().empty());
  // The list is not sorted and nothing is chosen.
  EXPECT_EQ(f.main().bookmark.selected(), -1);
}

// The number is the list's length plus one, not the highest number used. Once "bookmark 2" is
// deleted, two entries are left and the offer is "bookmark 3" again, a name still in the list,
// which is allowed as names may repeat.
TEST_F(Bookmarks, TheDefaultNameCountsTheList) {
  const edit::Bookmarks& bookmarks = f.tracker->bookmarks();
  EXPECT_EQ(bookmarks.defaultName(), "bookmark 1");
  add(2, bookmarks.defaultName());
  add(3, bookmarks.defaultName());
  add(4, bookmarks.defaultName());
  EXPECT_EQ(listed(f).names, (std::vector<std::string>{"bookmark 1", "bookmark 2", "bookmark 3"}));
  f.main().bookmark.userSelect(1);
  f.main().deleteBookmarkButton.userPress();
  EXPECT_EQ(listed(f).names, (std::vector<std::string>{"bookmark 1", "bookmark 3"}));
  EXPECT_EQ(bookmarks.defaultName(), "bookmark 3");
}

TEST_F(Bookmarks, RefusedNamesAddNothing) {
  struct Case {
    std::string answer;  // "" is also what Cancel gives
    const char* message;
  } cases[] = {
      {"", "You must enter a valide bookmark name"},
      {"two\r\nlines", "A bookmark name must fit on one line."},
      {"line\nfeed", "A bookmark name must fit on one line."},
  };
  for (const Case& c : cases) {
    f.ui.clearMessages();
    add(7, c.answer);
    ASSERT_EQ(f.ui.messages().size(), 1u);
    EXPECT_EQ(f.ui.messages()[0].text, c.message);
    EXPECT_EQ(f.ui.messages()[0].title, "error");
    EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
    EXPECT_EQ(f.main().bookmark.count(), 0);
    EXPECT_FALSE(f.song().modified());
  }
}

TEST_F(Bookmarks, NoMoreThanASongFileHolds) {
  // Counting from 1 puts one bookmark fewer than the limit straight into the model, without a name
  // box for each. "last" then takes the final place and "one more" is refused.
  for (int i = 1; i < files::kMaxBookmarks; ++i) f.song().model.addBookmark({"b", 1});
  add(2, "last");
  EXPECT_EQ(f.main().bookmark.count(), files::kMaxBookmarks);
  EXPECT_TRUE(f.ui.messages().empty());
  add(3, "one more");
  EXPECT_EQ(f.main().bookmark.count(), files::kMaxBookmarks);
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].text, "This song holds as many bookmarks as a song can: delete one first.");
}

TEST_F(Bookmarks, DeletingNeedsAChosenEntry) {
  add(5, "a");
  add(6, "b");
  f.song().clearModified();
  f.main().deleteBookmarkButton.userPress();
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].text, "You must first select a bookmark");
  EXPECT_EQ(f.ui.messages()[0].title, "Error");
  EXPECT_EQ(f.ui.messages()[0].icon, toolkit::MsgIcon::Critical);
  EXPECT_EQ(f.main().bookmark.count(), 2);
  EXPECT_FALSE(f.song().modified());

  f.main().bookmark.userSelect(0);
  f.main().deleteBookmarkButton.userPress();
  EXPECT_EQ(listed(f), (BookmarkNames{{"b"}, {6}}));
  EXPECT_TRUE(f.song().modified());
  // The deleted entry is no longer chosen: deleting again asks for a choice.
  EXPECT_EQ(f.main().bookmark.selected(), -1);
  f.main().deleteBookmarkButton.userPress();
  EXPECT_EQ(f.main().bookmark.count(), 1);
}

TEST_F(Bookmarks, ChoosingOneJumpsToItsLine) {
  f.main().settings.length.box.setText("400");
  f.main().settings.length.check();
  add(200, "far");
  add(1, "top");
  f.grid().setCursor(50, 5);
  // Taken as a base, since the steps up to here may have beeped; each jump below adds exactly one.
  int beeps = f.ui.beeps();

  f.main().bookmark.userSelect(0);
  EXPECT_EQ(f.grid().row(), 200);
  EXPECT_EQ(f.grid().col(), 5);
  // The jump scrolls as well as moving the cursor: the line becomes the top row, while the column
  // stays at 5.
  EXPECT_EQ(f.grid().topRow(), 200);
  EXPECT_EQ(f.ui.beeps(), beeps + 1);
  EXPECT_TRUE(f.grid().hasFocus());

  f.main().bookmark.userSelect(1);
  EXPECT_EQ(f.grid().row(), 1);
  EXPECT_EQ(f.grid().col(), 5);
  EXPECT_EQ(f.grid().topRow(), 1);
  EXPECT_EQ(f.ui.beeps(), beeps + 2);

  // After the song was shortened, a bookmark past its end goes to the last line.
  f.main().settings.length.box.setText("100");
  f.main().settings.length.check();
  f.main().bookmark.userSelect(0);
  EXPECT_EQ(f.grid().row(), 100);
  EXPECT_EQ(f.ui.beeps(), beeps + 3);
}

TEST_F(Bookmarks, TheButtonsShowTheirPressedPictures) {
  toolkit::PictureButton& addBookmarkButton = f.main().addBookmarkButton;
  addBookmarkButton.userMouseDown();
  EXPECT_EQ(addBookmarkButton.picture(), f.ui.programFile("skin\\addbook2.bmp"));
  f.ui.answerInput("x");
  addBookmarkButton.userMouseUpAndClick();
  EXPECT_EQ(addBookmarkButton.picture(), f.ui.programFile("skin\\addbook1.bmp"));
  toolkit::PictureButton& deleteBookmarkButton = f.main().deleteBookmarkButton;
  deleteBookmarkButton.userMouseDown();
  EXPECT_EQ(deleteBookmarkButton.picture(), f.ui.programFile("skin\\delbook2.bmp"));
  deleteBookmarkButton.userMouseUpAndClick();
  EXPECT_EQ(deleteBookmarkButton.picture(), f.ui.programFile("skin\\delbook1.bmp"));
}

TEST_F(Bookmarks, KeptInTheSongFile) {
  add(9, "  verse");
  add(3, "intro");
  add(9, "solo #2");
  const std::string path = f.folder() + "/marks.qzn";
  f.ui.answerFileDialog(path);
  f.choose("Save as");

  // Emptying the list first proves that what stands there after Open came from the file, in the
  // order added rather than by line.
  f.choose("New");
  EXPECT_EQ(f.main().bookmark.count(), 0);
  f.ui.answerFileDialog(path);
  f.choose("Open");
  // A name is read back without the blanks around it.
  EXPECT_EQ(listed(f), (BookmarkNames{{"verse", "intro", "solo #2"}, {9, 3, 9}}));
}

}  // namespace
}  // namespace qz::test
