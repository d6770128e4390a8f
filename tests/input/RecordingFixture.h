#pragma once
// A started tracker with an instrument track (channel 0) beside the drum
// track and the cursor on its first note column, line 1: the place a user
// records into.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackerFixture.h"
#include "song/NoteText.h"

namespace qz::test {

class RecordingTest : public ::testing::Test {
 protected:
  static constexpr int kTrack = 2;
  static constexpr int kColumn1 = 10;  // note column 1 of track 2
  static constexpr int kEffectColumn = 18;

  void SetUp() override {
    f.start();
    f.choose("add instrument track");
    f.grid().userClick(1, kColumn1);
    f.song().clearModified();
    f.midi->clearRecords();
    f.ui.clearMessages();
  }

  // A message from the MIDI keyboard, delivered on the driver's thread, and
  // the loop's passes that follow.
  void play(std::uint32_t message) {
    ASSERT_TRUE(f.midi->injectFromThread(0, message));
    f.ui.pump();
  }
  // A key of the PC keyboard going down and up in the song grid.
  void keyDown(int key) {
    f.grid().userKeyDown(key);
    f.ui.pump();
  }
  void keyUp(int key) {
    f.grid().userKeyUp(key);
    f.ui.pump();
  }
  void press(int key) {
    keyDown(key);
    keyUp(key);
  }

  std::string stored(int line, int column = 1, int track = kTrack) {
    return f.song().notes.get(track, column, line).text();
  }
  std::string shown(int line, int gridColumn = kColumn1) { return f.grid().text(line, gridColumn); }
  static std::string picture(const toolkit::PictureButton& b) {
    const std::string& p = b.picture();
    return p.substr(p.rfind('/') + 1);
  }
  bool stepRecording() { return f.tracker->transport().stepRecording(); }
  std::vector<std::uint32_t> sent() const { return f.midi->shortMessages(); }

  TrackerFixture f;
};

}  // namespace qz::test
