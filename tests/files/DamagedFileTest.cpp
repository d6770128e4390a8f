// A file that cannot be opened, ends early, announces counts out of range
// or is not a song at all is refused with a message naming it; the song in
// memory, its file name and its modified flag stay as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "HandMadeSong.h"
#include "SongFiles.h"
#include "files/SongFile.h"

namespace qz::test {
namespace {

// A tracker with a song of its own, saved under a name and changed since.
struct Refusal {
  TrackerFixture f;
  std::string before;
  std::string mine;

  // The order matters: saving gives the song its file name, the note written afterwards makes it
  // modified, and the snapshot is taken last so that it includes that note.
  Refusal() {
    f.start();
    f.choose("add instrument track");
    mine = f.folder() + "/mine.qzn";
    f.ui.answerFileDialog(mine);
    f.choose("Save as");
    f.song().writeNote(2, 1, 3, song::NoteEntry::note(0x90, 60, 100));
    before = songText(f);
  }

  // Opens `path`; expects one error naming it whose text holds `problem`.
  void expectRefused(const std::string& path, const std::string& problem, const std::string& what) {
    f.ui.clearMessages();
    f.ui.answerMessages({toolkit::MsgResult::No});  // to the save question
    f.ui.answerFileDialog(path);
    f.choose("Open");
    ASSERT_EQ(f.ui.messages().size(), 2u) << what;
    const auto& m = f.ui.messages()[1];
    EXPECT_EQ(m.title, "Error") << what;
    EXPECT_EQ(m.icon, toolkit::MsgIcon::Critical) << what;
    EXPECT_NE(m.text.find(path), std::string::npos) << what << ": " << m.text;
    EXPECT_NE(m.text.find(problem), std::string::npos) << what << ": " << m.text;
    EXPECT_EQ(songText(f), before) << what;
    EXPECT_TRUE(f.song().modified()) << what;
    EXPECT_EQ(f.tracker->fileCommands().fileName(), mine) << what;
    EXPECT_FALSE(f.song().opening());
    EXPECT_TRUE(f.main().form.enabled());
  }

  void expectRefusedBytes(const std::string& bytes, const std::string& problem, const std::string& what) {
    // Each call overwrites the same file, so only the latest damaged content is on disk.
    const std::string path = f.folder() + "/other.qzn";
    writeBytes(path, bytes);
    expectRefused(path, problem, what);
  }
};

TEST(DamagedFiles, CountsAndValuesOutOfRange) {
  // Rows with a full sentence pin down the allowed range; the others only check which value was
  // reported. Values such as 1e300, far beyond an int, must be reported as they were read, and 1.9
  // must be refused rather than cut to 1.
  struct Case {
    const char* item;
    const char* value;
    const char* problem;
  } cases[] = {
      {"track count", " 11 ", "the track count is 11; it must be from 1 to 10."},
      {"track count", " 0 ", "the track count is 0;"},
      {"row count", " 2 ", "the row count is 2; it must be from 3 to 10001."},
      {"row count", " 10002 ", "the row count is 10002;"},
      {"row count", " 1e300 ", "the row count is 1e+300;"},
      {"record step", "17", "the record step is 17; it must be from 0 to 16."},
      {"tempo", "0", "line 5: the tempo is 0; it must be from 30 to 300."},
      {"length", "1e308", "line 6: the length is 1e+308; it must be from 2 to 10000."},
      {"length", "-5", "the length is -5;"},
      {"length", "1.9", "the length is 1.9;"},
      {"length", "", "the length is 0;"},
      {"lines per beat", "", "the lines per beat is 0;"},
      {"bookmark count", " -1 ", "the bookmark count is -1;"},
      {"bookmark line", " 10001 ", "the bookmark line is 10001; it must be from 1 to 10000."},
      {"bookmark line", " 0 ", "the bookmark line is 0;"},
      {"bank LSB", " 128 ", "the bank LSB is 128; it must be from 0 to 127."},
      {"note column count", " 9 ", "the note column count is 9; it must be from 0 to 8."},
      {"first note", "7F2489", "\"7F2489\" is not a note."},
      {"first note", "80249A", "\"80249A\" is not a note."},
      {"first note", "G", "\"G\" is not a note."},
      {"first note", "9", "\"9\" is not a note."},
      {"first note", "C80", "\"C80\" is not a note."},
      {"channel", " 16 ", "the channel is 16; it must be from 0 to 15."},
      {"first lane value", " 128 ", "the Instrument value is 128; it must be from 0 to 127."},
      {"first lane value", " -1 ", "the Instrument value is -1;"},
      {"shown lane", " 1 ", "the shown lane is 1; it must be from 2 to 11."},
      {"shown lane", " 12 ", "the shown lane is 12;"},
      {"reverb type", " 11 ", "the reverb type is 11; it must be from 0 to 10."},
      {"variation type", " 23 ", "the variation type is 23; it must be from 0 to 22."},
  };
  Refusal r;
  for (const Case& c : cases) {
    // A fresh song for each case, so that the item under test is the only damaged one.
    HandMadeSong file(Layout::V20, "2.0");
    // Without this check a misspelt item would be added to the map by the lookup below with index
    // 0, and the first line would be damaged instead.
    ASSERT_TRUE(file.at.count(c.item)) << c.item;
    file.lines[file.at[c.item]] = c.value;
    std::string problem = c.problem;
    r.expectRefusedBytes(file.bytes(), problem, std::string(c.item) + " = " + c.value);
    // The message says where.
    if (problem.rfind("line ", 0) != 0) {
      std::string where = "line " + std::to_string(file.at[c.item] + 1) + ": ";
      EXPECT_NE(r.f.ui.messages()[1].text.find(where), std::string::npos)
          << c.item << r.f.ui.messages()[1].text;
    }
  }
}

TEST(DamagedFiles, AFileCutAfterAnyLine) {
  for (Layout layout : {Layout::V20, Layout::V11}) {
    HandMadeSong file(layout, layout == Layout::V20 ? "2.0" : "1.1");
    Refusal r;
    for (std::size_t keep = 0; keep < file.lines.size(); ++keep) {
      std::string bytes = joinLines(std::vector<std::string>(file.lines.begin(), file.lines.begin() + keep));
      std::string problem =
          keep == 0 ? "the file is empty." : "the file ends after line " + std::to_string(keep);
      r.expectRefusedBytes(bytes, problem, "cut after " + std::to_string(keep));
    }
  }
}

TEST(DamagedFiles, FilesThatAreNoSongs) {
  Refusal r;
  std::string binary(3000, '\0');
  // As 131 is odd, the bytes run through all 256 values before they repeat: 7, 138, 13 and so on.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 131 + 7) % 256);
  binary.replace(0, 6, std::string("2.0\r\n\0", 6));
  r.expectRefusedBytes(binary, "line 2 holds binary data", "binary");

  // One line longer than any item: a bookmark name of 70000 characters.
  HandMadeSong file(Layout::V20, "2.0");
  file.lines[file.at["bookmark name"]] = std::string(70000, 'x');
  r.expectRefusedBytes(file.bytes(), "line 9 is longer than any item", "long line");

  // Far more than a song can hold: bookmarks of 2000 characters beyond 64 MB.
  HandMadeSong many(Layout::V20, "2.0");
  std::string head;
  // Copies the lines ahead of the bookmark count, so everything up to there is valid.
  for (std::size_t i = 0; i < many.at["bookmark count"]; ++i) head += many.lines[i] + "\r\n";
  // The count announced is one the reader accepts, so that the size of the file is what stops it.
  // Each bookmark takes 2007 bytes: 2002 for the name's line and 5 for its line number.
  head += " " + std::to_string(files::kMaxBookmarks) + " \r\n";
  std::string bookmark = std::string(2000, 'b') + "\r\n 1 \r\n";
  while (head.size() < files::kMaxFileBytes + 100000) head += bookmark;
  r.expectRefusedBytes(head, "larger than any song", "too large");

  // The wording is the system's own text for a path that does not exist.
  r.expectRefused(r.f.folder() + "/missing.qzn", "No such file", "missing");
  r.expectRefused(r.f.folder(), "", "a folder");
}

TEST(DamagedFiles, AFileOfGigabytes) {
  // A sparse file: a song's first lines, then three gigabytes of zeros.
  Refusal r;
  const std::string path = r.f.folder() + "/huge.qzn";
  writeBytes(path, "2.0\r\n 1 \r\n");
  // Extending a file this way fills it with zeros without writing them. The LL is needed because 3
  // << 30 does not fit an int.
  ASSERT_EQ(::truncate(path.c_str(), 3LL << 30), 0);
  r.expectRefused(path, "line 3 holds binary data", "3 GB");

  // A whole song at its start opens; nothing after it is read.
  TrackerFixture f;
  // A new tracker has no changes to save, so no question appears and the message list can be
  // expected to be empty.
  f.start();
  HandMadeSong file(Layout::V20, "2.0");
  // Writing the song replaces the huge file; it is then extended again, so the zeros start right
  // after the song's last line.
  writeBytes(path, file.bytes());
  ASSERT_EQ(::truncate(path.c_str(), 3LL << 30), 0);
  f.ui.answerFileDialog(path);
  f.choose("Open");
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_EQ(f.song().trackCount(), 2);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qz::test
