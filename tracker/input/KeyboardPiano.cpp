#include "input/KeyboardPiano.h"

#include <string>
#include <utility>

namespace qz::input {

namespace {

constexpr int kPianoVelocity = 0x7E;
constexpr int kPianoChannel = 0;  // the loop puts the track's channel in

}  // namespace

KeyboardLayout layoutOfHandle(std::uint32_t handle) {
  // The handle as a signed number, its remainder keeping the sign, written
  // with a leading blank or "-": the character after that is the digit.
  const auto remainder = static_cast<std::int32_t>(handle) % 10000;
  const std::string digits = std::to_string(remainder < 0 ? -remainder : remainder);
  switch (digits[0]) {
    case '6':
      return KeyboardLayout::Azerty;
    case '8':
      return KeyboardLayout::Qwertz;
    default:
      return KeyboardLayout::Qwerty;
  }
}

LayoutKeys layoutKeys(KeyboardLayout layout) {
  constexpr int kComma = 0xBC, kPeriod = 0xBE;
  switch (layout) {
    case KeyboardLayout::Azerty:
      return {'A', 'Z', 'Y', 'W', kComma, kPeriod};
    case KeyboardLayout::Qwertz:
      return {'Q', 'W', 'Z', 'Y', 'M', kComma};
    case KeyboardLayout::Qwerty:
      break;
  }
  return {'Q', 'W', 'Y', 'Z', 'M', kComma};
}

std::array<PianoKey, kPianoKeyCount> keyMap(const LayoutKeys& k) {
  return {{
      // Upper octave: the row under the digits, black keys on the digits.
      {k.topFirst, 48},
      {'2', 49},
      {k.topSecond, 50},
      {'3', 51},
      {'E', 52},
      {'R', 53},
      {'5', 54},
      {'T', 55},
      {'6', 56},
      {k.topSixth, 57},
      {'7', 58},
      {'U', 59},
      {'I', 60},
      {'9', 61},
      {'O', 62},
      {'0', 63},
      {'P', 64},
      {0xDD, 65},
      {0xBB, 66},
      {0xBA, 67},
      // Lower octave: the bottom row, black keys on the row above it.
      {k.bottomFirst, 36},
      {'S', 37},
      {'X', 38},
      {'D', 39},
      {'C', 40},
      {'V', 41},
      {'G', 42},
      {'B', 43},
      {'H', 44},
      {'N', 45},
      {'J', 46},
      {k.bottomSeventh, 47},
      {k.bottomEighth, 48},
      {'L', 49},
      {0xBF, 50},
      {'M', 51},
      {0xDF, 52},
  }};
}

std::optional<int> octaveOfKey(int key) {
  constexpr int kF2 = 0x71, kF7 = 0x76;
  if (key < kF2 || key > kF7) return std::nullopt;
  return (key - kF2) * 12 - 24;
}

KeyboardPiano::KeyboardPiano(midi::InputPort& notes, Hooks hooks)
    : notes_(notes), hooks_(std::move(hooks)), map_(keyMap(LayoutKeys{})) {}

void KeyboardPiano::detectKeyboardLayout(std::uint32_t layoutHandle) {
  map_ = keyMap(layoutKeys(layoutOfHandle(layoutHandle)));
}

std::optional<int> KeyboardPiano::baseNoteOf(int key) const {
  // A layout key not chosen yet is 0, which no key event carries.
  for (const PianoKey& p : map_) {
    if (p.key == key && key != 0) return p.baseNote;
  }
  return std::nullopt;
}

void KeyboardPiano::pressKey(int key) {
  // These act on every auto-repeat, before the held key is looked at.
  if (key == kSpaceKey) {
    if (hooks_.toggleStepRecording) hooks_.toggleStepRecording();
  } else if (key == kDeleteKey) {
    if (hooks_.emptyCell) hooks_.emptyCell();
  } else if (key == kBackspaceKey || key == kExtraStopKey) {
    if (hooks_.writeStop) hooks_.writeStop();
  }
  if (key == lastKey_) return;

  if (std::optional<int> base = baseNoteOf(key)) {
    // A note still sounding from an earlier press is silenced first.
    notes_.append(midi::noteRelease(kPianoChannel, octave_ + *base));
    notes_.append(midi::noteOn(kPianoChannel, octave_ + *base, kPianoVelocity));
  } else if (std::optional<int> octave = octaveOfKey(key)) {
    octave_ = *octave;
  }
  lastKey_ = key;
}

void KeyboardPiano::releaseKey(int key) {
  lastKey_ = 0;
  // Mapped with the octave of now: a note held across an octave change is
  // released on another key and sounds on.
  if (std::optional<int> base = baseNoteOf(key))
    notes_.append(midi::noteRelease(kPianoChannel, octave_ + *base));
}

}  // namespace qz::input
