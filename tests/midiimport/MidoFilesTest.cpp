// Files written by mido, a MIDI library we did not write (several
// divisions, formats 0 and 1, running status, tempo changes, overlapping
// notes, drums, a set-up at tick 0 before the first beat's note): the
// song made of each holds what mido reads in it.
// mido/make_files.py writes the files and what to expect of them before
// this test runs (ctest's fixture midiimport.mido_files).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "MidiBytes.h"

namespace qz::test {
namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The song as make_files.py writes its expectations.
std::vector<std::string> asExpected(const song::SongModel& m) {
  std::vector<std::string> out = {"lines-per-beat " + m.linesPerBeatText(), "tempo " + m.tempoText(),
                                  "length " + std::to_string(m.length())};
  std::vector<std::string> notes;
  for (int t = 1; t <= m.trackCount(); ++t) {
    for (int c = 1; c <= song::kNoteColumns; ++c) {
      for (int l = 1; l <= m.length(); ++l) {
        const song::NoteEntry e = m.notes().get(t, c, l);
        if (!e.isNote()) continue;
        int end = l + 1;
        while (end <= m.length() && m.notes().get(t, c, end).isEmpty()) ++end;
        notes.push_back("note " + std::to_string(m.trackRecord(t).channel) + " " + std::to_string(l) + " " +
                        std::to_string(e.noteNumber()) + " " + std::to_string(e.velocity()) + " " +
                        (end > m.length() ? "end" : std::to_string(end)));
      }
    }
  }
  // Sorted as the script sorts: by channel, line, key, as numbers.
  auto numbers = [](const std::string& n) {
    std::istringstream in(n.substr(5));
    int channel, line, key;
    in >> channel >> line >> key;
    return std::make_tuple(channel, line, key);
  };
  std::sort(notes.begin(), notes.end(),
            [&](const std::string& a, const std::string& b) { return numbers(a) < numbers(b); });
  out.insert(out.end(), notes.begin(), notes.end());
  return out;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(ImportMidoFiles, EachSongHoldsWhatMidoReadsInItsFile) {
  for (const char* name : {"format0-480", "format1-96-drums", "format1-120-triplets", "format0-1000-uneven",
                           "format1-480-setup-then-beats"}) {
    SCOPED_TRACE(name);
    const std::string base = std::string(QZ_MIDO_FOLDER) + "/" + name;
    const std::string bytes = readText(base + ".mid");
    const std::vector<std::string> expected = linesOf(readText(base + ".expect"));
    ASSERT_FALSE(bytes.empty() || expected.empty())
        << "run mido/make_files.py " << QZ_MIDO_FOLDER << " first";
    EXPECT_EQ(asExpected(imported(bytes).song), expected);
  }
}

}  // namespace
}  // namespace qz::test
