#pragma once
// MIDI files for the import's tests, written as hexadecimal event text, and
// the song the import makes of them with the shipped bank files.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "instruments/BankFiles.h"
#include "midiimport/MidiFileReader.h"
#include "midiimport/SongFromMidi.h"

namespace qz::test {

// "4D 54" -> the bytes 0x4D 0x54.
inline std::string bytesOf(const std::string& hex) {
  std::string out;
  std::istringstream in(hex);
  std::string pair;
  while (in >> pair) out.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  return out;
}

inline std::string bigEndian(unsigned value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// A file with one track chunk per event text; each chunk gets its End of
// Track.
inline std::string midiFile(int format, int division, const std::vector<std::string>& tracks) {
  std::string out = "MThd" + bigEndian(6, 4) + bigEndian(static_cast<unsigned>(format), 2) +
                    bigEndian(static_cast<unsigned>(tracks.size()), 2) +
                    bigEndian(static_cast<unsigned>(division), 2);
  for (const std::string& events : tracks) {
    const std::string body = bytesOf(events + " 00 FF 2F 00");
    out += "MTrk" + bigEndian(static_cast<unsigned>(body.size()), 4) + body;
  }
  return out;
}

inline midiimport::VoiceBanks shippedBanks() {
  midiimport::VoiceBanks banks;
  const std::string folder = QZ_DATA_FOLDER;
  banks.drums = instruments::readDrumBank(*instruments::readWholeFile(folder + "/drumbank.ini"));
  banks.instruments =
      instruments::readInstrumentBank(*instruments::readWholeFile(folder + "/instrubank.ini"));
  return banks;
}

// The song made of a file that must be read.
inline midiimport::ImportedSong imported(const std::string& bytes) {
  midiimport::MidiReadResult read = midiimport::readMidiFile(bytes);
  EXPECT_TRUE(read.file) << read.problem;
  if (!read.file) return {};
  return midiimport::songFromMidiFile(*read.file, shippedBanks());
}

// The notes of a track as "line:column:text", stops included.
inline std::vector<std::string> noteCells(const song::SongModel& song, int track) {
  std::vector<std::string> cells;
  for (int l = 1; l <= song.length(); ++l) {
    for (int c = 1; c <= song::kNoteColumns; ++c) {
      const song::NoteEntry e = song.notes().get(track, c, l);
      if (!e.isEmpty()) cells.push_back(std::to_string(l) + ":" + std::to_string(c) + ":" + e.text());
    }
  }
  return cells;
}

}  // namespace qz::test
