// Whatever song the program holds, its file opens as the same song. Random
// songs are made with the program's own commands and tables, saved, and
// opened in a fresh tracker; everything the file holds must come back.
#include <gtest/gtest.h>

#include <random>

#include "SameSong.h"
#include "SongFiles.h"

namespace qz::test {
namespace {

constexpr int kLongestRandomSong = 160;

// One random song, the same for the same seed.
class RandomSong {
 public:
  RandomSong(TrackerFixture& f, unsigned seed) : f_(f), rng_(seed) {}

  void build() {
    const int tracks = 1 + below(song::kMaxTracks);
    for (int t = 2; t <= tracks; ++t) f_.choose("add instrument track");
    // Bookmarks go on lines of a longer song, which is then often cut
    // below some of them.
    setLength(2 + below(kLongestRandomSong - 1));
    addBookmarks(below(6));
    setLength(2 + below(kLongestRandomSong - 1));
    settings();
    for (int t = 1; t <= tracks; ++t) {
      notes(t);
      lanes(t);
      laneSettings(t);
    }
    shell::MainWindow& w = f_.main();
    for (toolkit::ListControl* list : {&w.reverb, &w.chorus, &w.variation})
      list->userSelect(below(list->count()));
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool oneIn(int n) { return below(n) == 0; }

  void setLength(int lines) {
    fields::NumberField& length = f_.main().settings.length;
    length.box.setText(std::to_string(lines));
    length.check();
  }

  // Names as users type them: commas, quotes, blanks inside, and the bytes
  // above 127 of their code page; never blanks around, which the file drops.
  std::string name() {
    static const std::string kInside = "ab Zy,;\"'&h1-.";
    std::string n;
    const int length = 1 + below(20);
    for (int i = 0; i < length; ++i) {
      char c =
          oneIn(4) ? static_cast<char>(0x80 + below(0x80)) : kInside[static_cast<std::size_t>(below(14))];
      n += (i == 0 || i == length - 1) && c == ' ' ? 'x' : c;
    }
    return n;
  }

  void addBookmarks(int count) {
    for (int i = 0; i < count; ++i) {
      f_.grid().setCursor(1 + below(f_.song().length()), 1);
      f_.ui.answerInput(name());
      f_.main().addBookmarkButton.userPress();
    }
  }

  // The setting boxes keep a text that reads as a number in their range,
  // trailing words and commas included.
  void settings() {
    edit::SettingsPanel& s = f_.main().settings;
    const char* tails[] = {"", ",5", " bpm", ".0"};
    s.tempo.box.setText(std::to_string(30 + below(271)) + tails[below(4)]);
    s.linesPerBeat.box.setText(std::to_string(1 + below(8)) + tails[below(4)]);
    s.recordStep.box.setText(std::to_string(below(17)) + tails[below(4)]);
  }

  // Used columns from the first up, with notes of every velocity on every
  // note (velocity 0 and the lowest notes often), stops and empty lines.
  void notes(int t) {
    editor::SongEditor& s = f_.song();
    const int columns = below(song::kNoteColumns + 1);
    for (int k = 1; k <= columns; ++k) {
      for (int line = 1; line <= s.length(); ++line) {
        const int pick = below(10);
        if (pick < 4) {
          int note = oneIn(6) ? below(16) : below(128);
          int velocity = oneIn(6) ? 0 : below(128);
          s.writeNote(t, k, line, song::NoteEntry::note(0x90 + below(16), note, velocity));
        } else if (pick == 4) {
          s.writeStop(t, k, line);
        }
      }
    }
  }

  // Every lane holds values of its whole range, keyed on the first and the
  // last line and on others at random, as typed key values leave it.
  void lanes(int t) {
    editor::SongEditor& s = f_.song();
    const int last = s.length();
    for (int lane = 1; lane <= song::kLaneCount; ++lane) {
      for (int line = 1; line <= last; ++line) {
        s.model.setLaneValue(t, lane, line, below(128));
        s.model.setLaneKey(t, lane, line, line == 1 || line == last || oneIn(4));
      }
    }
    s.track[static_cast<std::size_t>(t)].bankLsb = below(128);
  }

  // Active switches, a shown lane, start values through their input box and
  // an instrument name, as the effect settings grid and the dialogs set them.
  void laneSettings(int t) {
    toolkit::Grid& effects = f_.main().song.effects;
    for (int i = below(4); i > 0; --i) effects.userClick(1 + below(song::kLaneCount), 3 * t - 2);
    effects.userClick(song::kVolume + below(song::kLaneCount - 1), 3 * t);
    for (int i = below(3); i > 0; --i) {
      f_.ui.answerInput(std::to_string(1 + below(127)));
      effects.userClick(song::kVolume + below(song::kLaneCount - 1), 3 * t - 1);
    }
    f_.song().model.setStartValue(t, song::kInstrument, name());
  }

  TrackerFixture& f_;
  std::mt19937 rng_;
};

TEST(RoundTrip, RandomSongsOpenAsTheyWereSaved) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TrackerFixture f;
    f.start();
    RandomSong(f, seed).build();
    ASSERT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
    const std::string path = f.folder() + "/random.qzn";
    f.ui.answerFileDialog(path);
    ASSERT_TRUE(f.choose("Save as"));

    TrackerFixture g;
    g.start();
    g.ui.answerFileDialog(path);
    ASSERT_TRUE(g.choose("Open"));
    ASSERT_TRUE(g.ui.messages().empty()) << g.ui.messages()[0].text;
    EXPECT_EQ(files::firstDifference(f.song().model, g.song().model), "");
    // The note cells show the same labels.
    EXPECT_EQ(songText(g), songText(f));
  }
}

}  // namespace
}  // namespace qz::test
