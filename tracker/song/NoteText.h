#pragma once
// Notes as the song stores them: the note-on message written in upper-case
// hexadecimal, velocity first ("4F3699": velocity 4F, note 36, status 99),
// or "stop", or nothing. In memory a note entry is one 32-bit word; the text
// form is what the song file, the grid and the recorders speak.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz::song {

class NoteEntry {
 public:
  NoteEntry() = default;
  static NoteEntry stop() { return NoteEntry(kStop); }
  static NoteEntry note(int status, int note, int velocity);
  // Reads a note store text; an unreadable text is empty.
  static NoteEntry fromText(std::string_view text);

  bool isEmpty() const { return bits_ == 0; }
  bool isStop() const { return bits_ == kStop; }
  bool isNote() const { return (bits_ & kNoteFlag) != 0 && bits_ != kStop; }
  int status() const { return static_cast<int>(bits_ & 0xFF); }
  int noteNumber() const { return static_cast<int>((bits_ >> 8) & 0xFF); }
  int velocity() const { return static_cast<int>((bits_ >> 16) & 0xFF); }
  // The note-on message as a 32-bit short message (status byte lowest).
  std::uint32_t message() const { return bits_ & 0xFFFFFF; }

  std::string text() const;
  bool operator==(const NoteEntry& o) const { return bits_ == o.bits_; }
  bool operator!=(const NoteEntry& o) const { return bits_ != o.bits_; }

 private:
  static constexpr std::uint32_t kNoteFlag = 0x80000000u;
  static constexpr std::uint32_t kStop = 0xFFFFFFFFu;
  explicit NoteEntry(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

// "C  " ... "B  " for naturals (letter and two blanks), "C#" ... for sharps.
std::string_view noteName(int noteNumber);
// Name followed by the last digit of the octave: note 54 -> "F#4".
std::string noteLabel(int noteNumber);
// The same label from a table made once (note numbers 0 to 127).
std::string_view noteLabelView(int noteNumber);

}  // namespace qz::song
