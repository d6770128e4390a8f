// The walk a loop takes over the editor's song: the passage is the selection
// the editor holds when a wrap asks for it, the whole song without one, and
// nothing while looping is off.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "editor/SongEditor.h"
#include "playback/Loop.h"

namespace qz::playback {
namespace {

class Quiet : public song::Progress {
 public:
  void begin(std::string_view, int) override {}
  void advance(int) override {}
  void end() override {}
};

struct Song {
  Song() {
    editor.createTrack(song::TrackKind::Drum, progress);
    editor.resizeLines(16, progress);
  }
  Quiet progress;
  editor::SongEditor editor;
};

// The lines walked from `line` on, `count` of them at most.
std::vector<int> walkFrom(LineWalk& walk, int line, int count, int length) {
  std::vector<int> lines;
  for (int i = 0; i < count; ++i) {
    std::optional<LineWalk::Next> next = walk.after(line, length);
    if (!next) break;
    line = next->line;
    lines.push_back(line);
  }
  return lines;
}

TEST(LoopWalk, APassageIsTheSelectionTheEditorHoldsAtTheWrap) {
  Song s;
  LineWalk walk(s.editor);
  EXPECT_FALSE(walk.passage());
  walk.setLooping(true);
  // No selection: the whole song loops.
  ASSERT_TRUE(walk.passage());
  EXPECT_FALSE(walk.passage()->coversSelection());
  EXPECT_EQ(walk.passage()->first, 1);

  s.editor.cursorShown(6, 1, 4, 1);  // lines 4 to 6 selected, upwards
  walk.start(walk.passage());
  EXPECT_TRUE(walk.loopingSelection());
  EXPECT_EQ(walkFrom(walk, 4, 5, s.editor.length()), (std::vector<int>{5, 6, 4, 5, 6}));

  // A new selection counts from the next wrap on.
  s.editor.cursorShown(10, 1, 11, 1);
  EXPECT_EQ(walkFrom(walk, 5, 4, s.editor.length()), (std::vector<int>{6, 10, 11, 10}));

  // Looping switched off: the pass plays on to the song's end, which ends it.
  walk.setLooping(false);
  EXPECT_EQ(walkFrom(walk, 10, 10, s.editor.length()), (std::vector<int>{11, 12, 13, 14, 15, 16}));
}

}  // namespace
}  // namespace qz::playback
