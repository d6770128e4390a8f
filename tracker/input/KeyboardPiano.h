#pragma once
// The PC keyboard played as a piano of 32 semitones. A piano key puts note
// messages on the note input queue, the same queue the MIDI input device
// feeds; the loop takes them from there, so a key sounds and records exactly
// like a note from a MIDI keyboard. Six keys move the octave, and four keys
// act at once: Space switches step recording, Delete empties the cell under
// the cursor, Backspace and the extra key left of the bottom letter row
// write a "stop".
//
// Key codes are the platform's virtual-key codes. The letter keys sit in
// different places on French, German and English keyboards, so six of them
// come from the layout in use at start-up.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "midi/InputPort.h"

namespace qz::input {

enum class KeyboardLayout { Azerty, Qwertz, Qwerty };

// The layout a keyboard layout handle stands for: the first decimal digit
// of the handle's remainder by 10000 (its language), 6 for French, 8 for
// German, anything else English.
KeyboardLayout layoutOfHandle(std::uint32_t handle);

// The six key codes that depend on the layout, by the physical key.
struct LayoutKeys {
  int topFirst = 0;  // first letter key of the row under the digits
  int topSecond = 0;
  int topSixth = 0;
  int bottomFirst = 0;  // first letter key of the bottom row
  int bottomSeventh = 0;
  int bottomEighth = 0;
};
LayoutKeys layoutKeys(KeyboardLayout layout);

struct PianoKey {
  int key;       // virtual-key code
  int baseNote;  // MIDI note number before the octave offset
};
constexpr int kPianoKeyCount = 37;
// The key map in the order keys are looked up: the first match counts, so
// where a layout key and a fixed key coincide (M on an English keyboard)
// the earlier row wins.
std::array<PianoKey, kPianoKeyCount> keyMap(const LayoutKeys& layout);

// The octave offset an octave key (F2 to F7) sets.
std::optional<int> octaveOfKey(int key);

// Keys with an action of their own.
constexpr int kSpaceKey = 0x20;
constexpr int kDeleteKey = 0x2E;
constexpr int kBackspaceKey = 0x08;
constexpr int kExtraStopKey = 0xE2;  // left of the bottom letter row in Europe

class KeyboardPiano {
 public:
  struct Hooks {
    std::function<void()> toggleStepRecording;  // Space
    std::function<void()> emptyCell;            // Delete
    std::function<void()> writeStop;            // Backspace, 0xE2
  };

  KeyboardPiano(midi::InputPort& notes, Hooks hooks);

  // Chooses the layout keys from the keyboard layout handle; until then
  // the layout keys are 0 and their rows play nothing.
  void detectKeyboardLayout(std::uint32_t layoutHandle);

  // A key went down in the song grid.
  void pressKey(int key);
  // A key came up in the song grid.
  void releaseKey(int key);

  int octave() const { return octave_; }
  int lastKeyHeld() const { return lastKey_; }

 private:
  std::optional<int> baseNoteOf(int key) const;

  midi::InputPort& notes_;
  Hooks hooks_;
  std::array<PianoKey, kPianoKeyCount> map_;
  int octave_ = 0;
  // Auto-repeat sends the same key down again and again; only its first
  // press plays.
  int lastKey_ = 0;
};

}  // namespace qz::input
