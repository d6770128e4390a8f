// File > "Import .mid...": where it sits, the save question before it, the
// song it leaves (new, unnamed, changed), the one message for a damaged file
// with the song left as it was, and the message of what was changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "MidiBytes.h"
#include "files/SongFiles.h"
#include "texts/Texts.h"

namespace qz::test {
namespace {

using Answer = toolkit::MsgResult;

// A tracker whose song has two tracks and unsaved changes.
void changeSong(TrackerFixture& f) {
  f.choose("add instrument track");
  f.song().writeNote(2, 1, 5, song::NoteEntry::note(0x90, 60, 100));
  f.song().markModified();
}

std::string writeFile(TrackerFixture& f, const std::string& name, const std::string& bytes) {
  const std::string path = f.folder() + "/" + name;
  writeBytes(path, bytes);
  return path;
}

const std::string kThreeChannels = midiFile(
    1, 96,
    {"00 FF 51 03 09 27 C0", "00 C0 30 00 90 3C 40 60 80 3C 00", "00 99 24 50 30 99 24 00 00 92 40 40"});

TEST(ImportCommand, SitsAfterTheExportsInTheFileMenu) {
  TrackerFixture f;
  f.start();
  toolkit::MenuItem& file = *f.main().menus.file;
  for (int i = 0; i + 2 < file.childCount(); ++i) {
    if (file.child(i).caption() == "Export as .mid") {
      EXPECT_EQ(file.child(i + 1).caption(), "Export as .wav");
      EXPECT_EQ(file.child(i + 2).caption(), "Import .mid...");
      return;
    }
  }
  ADD_FAILURE() << "no Export as .mid";
}

TEST(ImportCommand, TheSongIsNewUnnamedAndChanged) {
  TrackerFixture f;
  f.start();
  const std::string path = writeFile(f, "three.mid", kThreeChannels);
  f.ui.answerFileDialog(path);
  ASSERT_TRUE(f.choose("Import .mid..."));
  EXPECT_TRUE(f.ui.messages().empty()) << f.ui.messages()[0].text;
  ASSERT_EQ(f.ui.fileDialogs().size(), 1u);
  EXPECT_EQ(f.ui.fileDialogs()[0].title, texts::kImportTitle);
  EXPECT_EQ(f.ui.fileDialogs()[0].filter, texts::kImportFilter);
  EXPECT_FALSE(f.ui.fileDialogs()[0].save);

  EXPECT_EQ(f.song().trackCount(), 3);
  EXPECT_EQ(f.main().settings.tempo.box.text(), "100");
  EXPECT_EQ(f.song().track[2].startValue[song::kInstrument], "Strings1");
  EXPECT_EQ(f.song().notes.get(3, 1, 2), song::NoteEntry::note(0x92, 0x40, 0x40));
  EXPECT_TRUE(f.song().modified());
  EXPECT_TRUE(f.tracker->fileCommands().fileName().empty());
  // Save goes to Save as: the import's file is not the song's.
  f.ui.answerFileDialog("");
  f.choose("Save");
  ASSERT_EQ(f.ui.fileDialogs().size(), 2u);
  EXPECT_TRUE(f.ui.fileDialogs()[1].save);
}

TEST(ImportCommand, AsksToSaveFirst) {
  struct Case {
    Answer answer;
    bool imported;
  } cases[] = {{Answer::Cancel, false}, {Answer::No, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    TrackerFixture f;
    f.start();
    changeSong(f);
    const std::string path = writeFile(f, "three.mid", kThreeChannels);
    f.ui.answerMessages({c.answer});
    f.ui.answerFileDialog(path);
    f.choose("Import .mid...");
    ASSERT_GE(f.ui.messages().size(), 1u);
    EXPECT_EQ(f.ui.messages()[0].text, texts::kSaveQuestion);
    EXPECT_EQ(f.ui.messages()[0].title, texts::kImportTitle);
    // The file dialog comes only after the question.
    EXPECT_EQ(f.ui.fileDialogs().size(), c.imported ? 1u : 0u);
    EXPECT_EQ(f.song().trackCount(), c.imported ? 3 : 2);
    EXPECT_EQ(f.song().notes.get(2, 1, 5).isNote(), !c.imported);
  }
}

TEST(ImportCommand, ADamagedFileGivesOneMessageAndLeavesTheSong) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"missing header", bytesOf("4D 54 72 6B 00 00 00 04 00 FF 2F 00"),
       "does not begin with a MIDI file header"},
      {"truncated chunk", midiFile(1, 96, {"00 90 3C 40"}).substr(0, 25), "runs past the end of the file"},
      {"a track missing", midiFile(1, 96, {""}).replace(10, 2, bigEndian(2, 2)),
       "ends after 1 of its 2 tracks"},
      {"chunk length past the end",
       midiFile(0, 96, {""}).substr(0, 18) + bigEndian(1000, 4) + bytesOf("00 FF 2F 00"),
       "Track 1: its length runs past the end of the file."},
      {"bad variable-length number", midiFile(0, 96, {"81 82 83 84 05 90 3C 40"}),
       "a number longer than four bytes"},
      {"a track that never ends",
       midiFile(0, 96, {""}).substr(0, 14) + "MTrk" + bigEndian(4, 4) + bytesOf("00 90 3C 40"),
       "Track 1 never ends: it has no End of Track event."},
      {"format 2", midiFile(2, 96, {""}), "format 2"},
      {"SMPTE", midiFile(1, 0xE728, {""}), "SMPTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackerFixture f;
    f.start();
    changeSong(f);
    const std::string before = songText(f);
    const std::string path = writeFile(f, "damaged.mid", c.bytes);
    f.ui.answerMessages({Answer::No});
    f.ui.answerFileDialog(path);
    f.choose("Import .mid...");
    ASSERT_EQ(f.ui.messages().size(), 2u);
    const auto& shown = f.ui.messages()[1];
    EXPECT_EQ(shown.text.rfind(texts::kCannotImport + path + ":\r\n", 0), 0u) << shown.text;
    EXPECT_NE(shown.text.find(c.reason), std::string::npos) << shown.text;
    EXPECT_NE(shown.text.find(texts::kSongUnchanged), std::string::npos);
    EXPECT_EQ(shown.icon, toolkit::MsgIcon::Critical);
    EXPECT_EQ(songText(f), before);
    EXPECT_TRUE(f.song().modified());
  }
}

TEST(ImportCommand, AHugeFileIsRefusedUnread) {
  TrackerFixture f;
  f.start();
  const std::string path = writeFile(f, "huge.mid", kThreeChannels);
  std::filesystem::resize_file(path, 100u * 1024u * 1024u);  // sparse: nothing is written
  f.ui.answerFileDialog(path);
  f.choose("Import .mid...");
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_NE(f.ui.messages()[0].text.find(midiimport::kFileTooLarge), std::string::npos);
  EXPECT_EQ(f.song().trackCount(), 1);
  EXPECT_FALSE(f.song().modified());
}

TEST(ImportCommand, WhatTheSongCouldNotTakeIsToldInOneMessage) {
  TrackerFixture f;
  f.start();
  // 400 BPM, and a start between lines at 8 lines per beat.
  const std::string path =
      writeFile(f, "odd.mid", midiFile(0, 96, {"00 FF 51 03 02 49 F0 05 90 3C 40 00 B0 40 7F"}));
  f.ui.answerFileDialog(path);
  f.choose("Import .mid...");
  ASSERT_EQ(f.ui.messages().size(), 1u);
  const auto& shown = f.ui.messages()[0];
  EXPECT_EQ(shown.title, texts::kAppTitle);
  EXPECT_EQ(shown.text, std::string(texts::kImportedWithChanges) + "\r\n1" + texts::kImportStartsMoved +
                            "\r\n" + texts::kImportTempoClamped + "400" + texts::kImportTempoClampedRange +
                            "300" + texts::kImportBpm + "\r\n1" + texts::kImportControllersSkipped);
  EXPECT_EQ(f.main().settings.tempo.box.text(), "300");
  EXPECT_EQ(f.main().settings.linesPerBeat.box.text(), "8");
}

}  // namespace
}  // namespace qz::test
