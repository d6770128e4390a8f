#include "song/NoteText.h"

#include <array>

#include <cstdio>
#include <cstdlib>

namespace qz::song {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Value of a run of hexadecimal digits; -1 if any character is not one.
long hexValue(std::string_view s) {
  long v = 0;
  for (char c : s) {
    int d = hexDigit(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}
}  // namespace

NoteEntry NoteEntry::note(int status, int noteNumber, int velocity) {
  return NoteEntry(kNoteFlag | static_cast<std::uint32_t>((velocity & 0x7F) << 16) |
                   static_cast<std::uint32_t>((noteNumber & 0x7F) << 8) |
                   static_cast<std::uint32_t>(status & 0xFF));
}

NoteEntry NoteEntry::fromText(std::string_view text) {
  if (text.empty()) return {};
  if (text == "stop") return stop();
  // Status is the last two characters, the note the two before, the velocity
  // everything before those.
  if (text.size() < 4 || text.size() > 6) return {};
  long status = hexValue(text.substr(text.size() - 2));
  long noteNumber = hexValue(text.substr(text.size() - 4, 2));
  long velocity = text.size() > 4 ? hexValue(text.substr(0, text.size() - 4)) : 0;
  if (status < 0 || noteNumber < 0 || velocity < 0) return {};
  return note(static_cast<int>(status), static_cast<int>(noteNumber), static_cast<int>(velocity));
}

std::string NoteEntry::text() const {
  if (isEmpty()) return {};
  if (isStop()) return "stop";
  // The velocity without leading zeros, the note and the status with theirs:
  // at least five digits, so that the note is always the two before the
  // status.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05X", static_cast<unsigned>(message()));
  return buf;
}

std::string_view noteName(int noteNumber) {
  static constexpr std::string_view kNames[12] = {"C  ", "C#",  "D  ", "D#",  "E  ", "F  ",
                                                  "F#",  "G  ", "G#",  "A  ", "A#",  "B  "};
  return kNames[((noteNumber % 12) + 12) % 12];
}

std::string noteLabel(int noteNumber) {
  std::string label(noteName(noteNumber));
  label += static_cast<char>('0' + (noteNumber / 12) % 10);
  return label;
}

std::string_view noteLabelView(int noteNumber) {
  static const std::array<std::string, 128> labels = [] {
    std::array<std::string, 128> all;
    for (int n = 0; n < 128; ++n) all[static_cast<std::size_t>(n)] = noteLabel(n);
    return all;
  }();
  return labels[static_cast<std::size_t>(noteNumber & 0x7F)];
}

}  // namespace qz::song
