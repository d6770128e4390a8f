// File > "Export as .mid": the bytes of the header and of each track chunk,
// the line events and pending note-offs, and a file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SmfEvents.h"
#include "TrackerFixture.h"

namespace qz::test {
namespace {

// "4D 54" -> the bytes 0x4D 0x54.
std::string bytesOf(const std::string& hex) {
  std::string out;
  std::istringstream in(hex);
  std::string pair;
  while (in >> pair) out.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  return out;
}

std::string hexOf(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Events 1 to 11 of a track on channel 9 with the given program, the XG
// selectors on their first entries (Hall 1, Chorus 1, Delay LCR).
const char* const kDrumSetup =
    "00 FF 51 03 07 A1 20 "
    "00 B9 00 7F 00 B9 20 00 00 C9 19 "
    "00 F0 08 43 10 4C 00 00 7E 00 F7 "
    "00 F0 08 43 10 4C 02 01 58 40 F7 "
    "00 F0 08 43 10 4C 02 01 59 40 F7 "
    "00 F0 08 43 10 4C 02 01 5A 01 F7 "
    "00 F0 09 43 10 4C 02 01 00 01 00 F7 "
    "00 F0 09 43 10 4C 02 01 20 41 00 F7 "
    "00 F0 09 43 10 4C 02 01 40 05 00 F7 ";

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    f.song().model.setLaneValue(1, song::kInstrument, 1,
                                0x19);  // the kit the instrument dialogs would choose
    f.song().clearModified();           // as the program starts
  }
  void setLength(int lines) {
    f.main().settings.length.box.setText(std::to_string(lines));
    f.main().settings.length.check();
  }
  void note(int track, int column, int line, int key, int velocity) {
    int status = 0x90 | f.song().track[static_cast<std::size_t>(track)].channel;
    f.song().writeNote(track, column, line, song::NoteEntry::note(status, key, velocity));
  }
  void activate(int track, int lane) {
    if (!f.song().track[static_cast<std::size_t>(track)].active[static_cast<std::size_t>(lane)])
      f.main().song.effects.userClick(lane, 3 * track - 2);
  }
  // Exports through the menu and its dialog; returns the file's bytes.
  std::string exported(const std::string& name = "song.mid") {
    const std::string path = f.folder() + "/" + name;
    f.ui.answerFileDialog(path);
    EXPECT_TRUE(f.choose("Export as .mid"));
    EXPECT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
    return readFile(path);
  }
  // Note-ons (velocity 0 for note-offs) of a track: "tick:status note velocity".
  static std::vector<std::string> notesOf(const std::vector<SmfEvent>& events) {
    std::vector<std::string> out;
    for (const SmfEvent& e : events) {
      if ((e.bytes[0] & 0xF0) != 0x90) continue;
      std::string bytes(e.bytes.begin(), e.bytes.end());
      out.push_back(std::to_string(e.tick) + ":" + hexOf(bytes));
    }
    return out;
  }
  TrackerFixture f;
};

TEST_F(Export, TheHeaderAndTheDrumTracksFirstEvents) {
  setLength(2);
  f.ui.clearMessages();
  std::string file = exported();
  std::string expected = bytesOf("4D 54 68 64 00 00 00 06 00 01 00 01 00 04 4D 54 72 6B");
  std::string events = bytesOf(std::string(kDrumSetup) + "01 B9 07 7F 01 B9 07 7F 00 FF 2F 00");
  expected += bytesOf("00 00 00 " + hexOf(std::string(1, static_cast<char>(events.size()))));
  expected += events;
  EXPECT_EQ(hexOf(file), hexOf(expected));
}

TEST_F(Export, EachTrackCarriesItsOwnSoundTempoAndXgTypes) {
  f.choose("add instrument track");
  f.song().track[2].bankLsb = 0x12;
  f.song().model.setLaneValue(2, song::kInstrument, 1, 0x30);
  f.main().settings.tempo.box.setText("96");
  f.main().settings.linesPerBeat.box.setText("3");
  f.main().reverb.userSelect(1);      // Hall 2
  f.main().chorus.userSelect(3);      // Chorus 4
  f.main().variation.userSelect(16);  // Phaser 2
  f.ui.clearMessages();
  SmfFile file = readSmf(exported());
  EXPECT_EQ(file.format, 1);
  EXPECT_EQ(file.trackCount, 2);
  EXPECT_EQ(file.division, 3);
  ASSERT_EQ(file.tracks.size(), 2u);
  std::string setup;
  for (std::size_t i = 0; i < 11; ++i) {
    const auto& b = file.tracks[1][i].bytes;
    setup += std::string(i ? " " : "") + hexOf(std::string(b.begin(), b.end()));
  }
  // 60000000 / 96 = 625000 = 09 89 68 microseconds per quarter note.
  EXPECT_EQ(setup,
            "FF 51 03 09 89 68 B0 00 00 B0 20 12 C0 30 "
            "F0 08 43 10 4C 00 00 7E 00 F7 F0 08 43 10 4C 02 01 58 40 F7 "
            "F0 08 43 10 4C 02 01 59 40 F7 F0 08 43 10 4C 02 01 5A 01 F7 "
            "F0 09 43 10 4C 02 01 00 01 01 F7 F0 09 43 10 4C 02 01 20 41 08 F7 "
            "F0 09 43 10 4C 02 01 40 48 08 F7");
  // The drum track repeats the tempo and the XG events with its own bank.
  EXPECT_EQ(file.tracks[0][0].bytes, file.tracks[1][0].bytes);
  EXPECT_EQ(file.tracks[0][1].bytes, (std::vector<std::uint8_t>{0xB9, 0x00, 0x7F}));
  for (std::size_t i = 4; i < 11; ++i) EXPECT_EQ(file.tracks[0][i].bytes, file.tracks[1][i].bytes) << i;
}

TEST_F(Export, AnInactiveTrackHasItsSetupAndEndOfTrackOnly) {
  note(1, 1, 1, 36, 100);
  f.main().song.effects.userClick(song::kInstrument, 1);  // the drum track's Active switched off
  ASSERT_FALSE(f.song().track[1].active[song::kInstrument]);
  std::string file = exported();
  std::string events = bytesOf(std::string(kDrumSetup) + "00 FF 2F 00");
  EXPECT_EQ(hexOf(file.substr(14)),
            hexOf(bytesOf("4D 54 72 6B 00 00 00 " + hexOf(std::string(1, static_cast<char>(events.size())))) +
                  events));
}

TEST_F(Export, ActiveLanesOnEveryLineOrVolume127WhenNoneIs) {
  setLength(3);
  SmfFile plain = readSmf(exported("plain.mid"));
  ASSERT_EQ(plain.tracks.size(), 1u);
  std::vector<SmfEvent> lines(plain.tracks[0].begin() + 11, plain.tracks[0].end());
  ASSERT_EQ(lines.size(), 4u);
  for (std::uint32_t line = 1; line <= 3; ++line) {
    EXPECT_EQ(lines[line - 1].tick, line);
    EXPECT_EQ(lines[line - 1].bytes, (std::vector<std::uint8_t>{0xB9, 0x07, 0x7F}));
  }
  EXPECT_EQ(lines[3].tick, 3u);  // End of Track at the last line's tick
  EXPECT_EQ(lines[3].bytes, (std::vector<std::uint8_t>{0xFF, 0x2F, 0x00}));

  // Pan and Pitch active: one control change and one pitch bend per line,
  // with each line's lane values.
  activate(1, song::kPan);
  activate(1, song::kPitch);
  for (int line = 1; line <= 3; ++line) {
    f.song().model.setLaneValue(1, song::kPan, line, 10 * line);
    f.song().model.setLaneValue(1, song::kPitch, line, 60 + line);
  }
  std::string file = exported("lanes.mid");
  std::string lineEvents = bytesOf(
      "01 B9 0A 0A 00 E9 00 3D "
      "01 B9 0A 14 00 E9 00 3E "
      "01 B9 0A 1E 00 E9 00 3F 00 FF 2F 00");
  EXPECT_EQ(hexOf(file.substr(file.size() - lineEvents.size())), hexOf(lineEvents));
}

TEST_F(Export, NotesHeldUntilTheNextNoteOrStopOfTheirColumn) {
  setLength(8);
  note(1, 1, 1, 0x24, 0x64);
  f.song().writeStop(1, 1, 5);
  note(1, 2, 2, 0x26, 0x05);
  note(1, 2, 3, 0x28, 0x50);
  f.song().writeStop(1, 3, 4);  // nothing pending: no event
  note(1, 4, 7, 0x2A, 0x40);    // still sounding after the last line
  SmfFile file = readSmf(exported());
  EXPECT_EQ(notesOf(file.tracks[0]), (std::vector<std::string>{
                                         "1:99 24 64",
                                         "2:99 26 05",
                                         "3:99 26 00",  // the note-off just before the next note
                                         "3:99 28 50",
                                         "5:99 24 00",
                                         "7:99 2A 40",
                                         "8:99 28 00",  // both released with the last line
                                         "8:99 2A 00",
                                     }));
  EXPECT_EQ(file.tracks[0].back().tick, 8u);
}

TEST_F(Export, NotesKeepTheChannelTheyWereRecordedOn) {
  f.choose("add instrument track");  // channel 0
  f.song().writeNote(2, 1, 2, song::NoteEntry::note(0x93, 0x40, 0x30));
  f.song().writeNote(2, 1, 4, song::NoteEntry::note(0x90, 0x41, 0x30));
  SmfFile file = readSmf(exported());
  ASSERT_EQ(file.tracks.size(), 2u);
  EXPECT_EQ(notesOf(file.tracks[1]),
            (std::vector<std::string>{"2:93 40 30", "4:93 40 00", "4:90 41 30", "64:90 41 00"}));
  EXPECT_EQ(file.tracks[1][12].bytes[0], 0xB0);  // the lanes on the track's channel
}

TEST_F(Export, ExportingTwiceGivesTheSameFileAndChangesNothingInTheSong) {
  f.choose("add instrument track");
  note(1, 1, 3, 0x24, 0x64);
  note(2, 8, 9, 0x3C, 0x7F);
  activate(2, song::kModulation);
  f.grid().setCursor(7, 12);
  f.song().clearModified();
  std::string first = exported("first.mid");
  std::string second = exported("second.mid");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_FALSE(f.song().modified());
  EXPECT_EQ(f.grid().row(), 7);
  EXPECT_EQ(f.grid().col(), 12);
  // The dialog, and the progress window stepping through the tracks.
  const toolkit::FileDialogRequest& dialog = f.ui.fileDialogs().back();
  EXPECT_EQ(dialog.title, "Export");
  EXPECT_EQ(dialog.filter, "midi file (*.mid)|*.mid");
  EXPECT_EQ(dialog.fileName, "");
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.defaultExtension, "");
  EXPECT_EQ(f.main().progress.stepText.text(), "exporting...");
  EXPECT_EQ(f.main().progress.progressBar.maximum(), 2);
  EXPECT_EQ(f.main().progress.progressBar.value(), 2);
  EXPECT_FALSE(f.main().progress.form.visible());
  EXPECT_TRUE(f.main().form.enabled());
}

// The reference the Wine test compares Quenzel.exe's export with: band.mid
// is this song's export, made by export_songs.
TEST_F(Export, ASavedSongExportsAsItsReferenceFile) {
  const std::string data = QZ_EXPORT_DATA;
  f.ui.answerFileDialog(data + "/band.qzn");
  f.choose("Open");
  f.ui.clearMessages();
  std::string file = exported();
  EXPECT_EQ(readSmf(file).trackCount, 4);
  EXPECT_TRUE(file == readFile(data + "/band.mid"));
}

TEST_F(Export, AnExistingFileIsReplacedAndACancelledDialogWritesNothing) {
  const std::string path = f.folder() + "/old.mid";
  std::ofstream(path, std::ios::binary)
      << "an older and much longer file than the export will be, " << std::string(5000, 'x');
  std::string file = exported("old.mid");
  EXPECT_EQ(file.substr(0, 4), "MThd");
  EXPECT_FALSE(std::filesystem::exists(path + ".saving"));

  f.ui.answerFileDialog("");
  EXPECT_TRUE(f.choose("Export as .mid"));
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_EQ(readFile(path), file);
}

TEST_F(Export, AFileThatCannotBeWrittenIsNamedAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"a folder that does not exist", f.folder() + "/missing/song.mid"},
      {"a name taken by a folder", f.folder() + "/taken.mid"},
  };
  std::filesystem::create_directory(f.folder() + "/taken.mid");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.ui.clearMessages();
    f.ui.answerFileDialog(c.path);
    f.choose("Export as .mid");
    ASSERT_EQ(f.ui.messages().size(), 1u);
    const auto& box = f.ui.messages()[0];
    EXPECT_EQ(box.text.rfind("Cannot export the song to " + c.path + ":\r\n", 0), 0u) << box.text;
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.icon, toolkit::MsgIcon::Critical);
    EXPECT_TRUE(f.main().form.enabled());
    EXPECT_TRUE(f.grid().redraw());
    EXPECT_FALSE(f.main().progress.form.visible());
    EXPECT_FALSE(std::filesystem::exists(c.path + ".saving"));
  }
  EXPECT_TRUE(std::filesystem::is_directory(f.folder() + "/taken.mid"));
  EXPECT_FALSE(std::filesystem::exists(f.folder() + "/missing"));
}

}  // namespace
}  // namespace qz::test
