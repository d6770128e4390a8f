// A value typed into an effect cell and not yet committed when the song grid
// changes its shape (the last track deleted, the length changed): the entry
// belongs to the cell the user typed into, never to the cell the cursor is
// pushed onto.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EffectGrid.h"

namespace qz::test {
namespace {

void typeLength(TrackerFixture& f, const std::string& text) {
  f.main().settings.length.box.userTypeText(text);
  f.main().settings.length.box.userType('\r');
}

struct Case {
  const char* what;
  int tracks;  // before the change
  int track;   // the track typed into
  int line;
  std::function<void(TrackerFixture&)> change;
  bool typedValueStays;  // the typed line and track survive the change
};

// What differs from a song whose only key values are line 1 of every track
// (and the typed one where it stays): keys, effect cell texts and colours,
// and note cells that must all still be empty.
std::vector<std::string> songGridFaults(TrackerFixture& f, const Case& c) {
  std::vector<std::string> faults;
  editor::SongEditor& s = f.song();
  if (f.grid().cols() != 9 * s.trackCount() + 1) {
    return {"song grid has " + std::to_string(f.grid().cols()) + " columns"};
  }
  for (int t = 1; t <= s.trackCount(); ++t) {
    int lane = s.track[static_cast<std::size_t>(t)].shownLane;
    int col = views::effectColumnOf(t);
    for (int l = 1; l <= s.length(); ++l) {
      std::string where = "track " + std::to_string(t) + " line " + std::to_string(l) + ": ";
      bool typedHere = c.typedValueStays && t == c.track && l == c.line;
      bool key = l == 1 || typedHere;
      if (s.lanes.key(t, lane, l) != key) faults.push_back(where + (key ? "key missing" : "key never typed"));
      if (typedHere && s.lanes.value(t, lane, l) != 10) faults.push_back(where + "typed value lost");
      if (f.grid().text(l, col) != std::to_string(s.lanes.value(t, lane, l))) {
        faults.push_back(where + "effect cell shows " + f.grid().text(l, col));
      }
      if (f.grid().foreColor(l, col) != (key ? views::kKeyValueColor : toolkit::kDefaultColor)) {
        faults.push_back(where + "effect cell colour");
      }
      for (int k = 0; k < song::kNoteColumns; ++k) {
        if (!f.grid().text(l, views::firstColumnOf(t) + k).empty()) {
          faults.push_back(where + "note column " + std::to_string(k + 1) + " shows " +
                           f.grid().text(l, views::firstColumnOf(t) + k));
        }
      }
    }
  }
  return faults;
}

TEST(ResizeWhileTyping, TheOpenEntryGoesToTheCellTypedInto) {
  const Case cases[] = {
      {"del last track, typing in it", 3, 3, 5, [](TrackerFixture& f) { f.choose("del last track"); }, false},
      {"del last track, typing in the track before", 3, 2, 5,
       [](TrackerFixture& f) { f.choose("del last track"); }, true},
      {"length down, typing on the last line", 1, 1, 64,
       [](TrackerFixture& f) { f.main().settings.length.updown.userStep(-1); }, false},
      {"length typed shorter, typing below the new end", 2, 2, 40,
       [](TrackerFixture& f) { typeLength(f, "32"); }, false},
      {"length up, typing above the old end", 1, 1, 5,
       [](TrackerFixture& f) { f.main().settings.length.updown.userStep(+1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackerFixture f;
    f.start();
    for (int t = 2; t <= c.tracks; ++t) f.choose("add instrument track");
    f.ui.clearMessages();
    EffectColumn fx(f, c.track);
    fx.enter(c.line);
    fx.erase();
    fx.type("10");

    c.change(f);
    f.grid().userClick(2, 1);  // away onto a note cell: whatever is open closes

    EXPECT_TRUE(f.ui.messages().empty());
    EXPECT_TRUE(f.tracker->effectEntry().idle());
    EXPECT_EQ(songGridFaults(f, c), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace qz::test
