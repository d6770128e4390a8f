// Exports test songs for the independent MIDI file readers: a few songs made
// here, and any song files named on the command line opened as File > Open
// does. For each song NAME it writes NAME.mid (File > "Export as .mid"),
// NAME.qzn (the song saved) and NAME.song, what the song holds, for the
// readers' checks:
//   bpm B / lpb L / length N / track T channel C active 0|1
//   note T COLUMN LINE TEXT     (note texts and "stop", in line order)
//   export_songs OUT_FOLDER [SONG.qzn ...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TrackerFixture.h"

namespace {

using qz::test::TrackerFixture;
namespace song = qz::song;
namespace views = qz::views;
namespace editor = qz::editor;

void setLength(TrackerFixture& f, int lines) {
  f.main().settings.length.box.setText(std::to_string(lines));
  f.main().settings.length.check();
}

void note(TrackerFixture& f, int track, int column, int line, int key, int velocity) {
  int status = 0x90 | f.song().track[static_cast<std::size_t>(track)].channel;
  f.song().writeNote(track, column, line, song::NoteEntry::note(status, key, velocity));
}

void activate(TrackerFixture& f, int track, int lane) {
  if (!f.song().track[static_cast<std::size_t>(track)].active[static_cast<std::size_t>(lane)])
    f.main().song.effects.userClick(lane, 3 * track - 2);
}

// One drum track: kick, snare and hi-hat for 32 lines at 120 BPM.
void drums(TrackerFixture& f) {
  setLength(f, 32);
  f.song().model.setLaneValue(1, song::kInstrument, 1, 0);
  for (int line = 1; line <= 32; ++line) {
    if (line % 8 == 1) note(f, 1, 1, line, 36, 110);
    if (line % 8 == 5) note(f, 1, 2, line, 38, 100);
    if (line % 2 == 1) note(f, 1, 3, line, 42, 60 + line);
  }
}

// Four tracks at 96 BPM, 3 lines per beat: chords held over lines, stops,
// a note recorded on another channel, active lanes, and an inactive track.
void band(TrackerFixture& f) {
  f.main().settings.tempo.box.setText("96");
  f.main().settings.linesPerBeat.box.setText("3");
  setLength(f, 48);
  for (int t = 2; t <= 4; ++t) f.choose("add instrument track");
  f.song().model.setLaneValue(2, song::kInstrument, 1, 4);   // electric piano
  f.song().model.setLaneValue(3, song::kInstrument, 1, 48);  // strings
  f.song().track[3].bankLsb = 1;
  f.song().model.setLaneValue(4, song::kInstrument, 1, 73);  // flute, switched off below
  for (int line = 1; line <= 48; line += 6) {
    note(f, 1, 1, line, 36, 100);
    note(f, 1, 2, line + 3, 40, 90);
  }
  const int chord[][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < 4; ++bar) {
    for (int k = 0; k < 3; ++k) note(f, 2, k + 1, 1 + 12 * bar, chord[bar][k], 70 + 10 * k);
  }
  f.song().writeStop(2, 1, 46);
  f.song().writeStop(2, 2, 46);
  f.song().writeStop(2, 3, 46);
  for (int line = 2; line <= 44; line += 3) note(f, 3, 1 + line % 2, line, 72 + line % 12, 20 + line);
  f.song().writeNote(3, 4, 10, song::NoteEntry::note(0x95, 79, 5));  // recorded on channel 5
  f.song().writeStop(3, 4, 20);
  note(f, 4, 1, 3, 81, 100);
  activate(f, 2, song::kVolume);
  activate(f, 2, song::kPan);
  activate(f, 3, song::kPitch);
  for (int line = 1; line <= 48; ++line) {
    f.song().model.setLaneValue(2, song::kPan, line, line * 2);
    f.song().model.setLaneValue(3, song::kPitch, line, 64);
  }
  f.main().song.effects.userClick(song::kInstrument, 3 * 4 - 2);  // track 4 silenced
  f.main().reverb.userSelect(3);
  f.main().variation.userSelect(2);
}

void describe(TrackerFixture& f, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const editor::SongEditor& s = f.song();
  out << "bpm " << f.main().settings.tempo.value() << "\n";
  out << "lpb " << f.main().settings.linesPerBeat.value() << "\n";
  out << "length " << s.length() << "\n";
  for (int t = 1; t <= s.trackCount(); ++t) {
    const song::TrackRecord& r = s.track[static_cast<std::size_t>(t)];
    out << "track " << t << " channel " << r.channel << " active " << r.active[song::kInstrument] << "\n";
  }
  for (int t = 1; t <= s.trackCount(); ++t) {
    for (int line = 1; line <= s.length(); ++line) {
      for (int column = 1; column <= song::kNoteColumns; ++column) {
        song::NoteEntry e = s.notes.get(t, column, line);
        if (!e.isEmpty()) out << "note " << t << " " << column << " " << line << " " << e.text() << "\n";
      }
    }
  }
}

bool exportSong(TrackerFixture& f, const std::string& folder, const std::string& name) {
  const std::string base = folder + "/" + name;
  f.ui.answerFileDialog(base + ".mid");
  f.choose("Export as .mid");
  f.ui.answerFileDialog(base + ".qzn");
  f.choose("Save as");
  if (!f.ui.messages().empty()) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), f.ui.messages()[0].text.c_str());
    return false;
  }
  describe(f, base + ".song");
  std::printf("%s.mid\n", base.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: export_songs OUT_FOLDER [SONG.qzn ...]\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  bool ok = true;
  const std::pair<const char*, std::function<void(TrackerFixture&)>> made[] = {{"drums", drums},
                                                                               {"band", band}};
  for (const auto& [name, build] : made) {
    TrackerFixture f;
    f.start();
    build(f);
    f.ui.clearMessages();
    ok &= exportSong(f, folder, name);
  }
  for (int i = 2; i < argc; ++i) {
    TrackerFixture f;
    f.start();
    f.ui.answerFileDialog(argv[i]);
    f.choose("Open");
    ok &= exportSong(f, folder, std::filesystem::path(argv[i]).stem().string());
  }
  return ok ? 0 : 1;
}
