#pragma once
// A MIDI short message: a status byte and up to two data bytes, the way the
// tracker builds, sends and receives every channel message. The builders
// keep each data byte to its seven bits and each channel to 0 to 15, so a
// message built here is always one the synthesizer reads as meant.
//
// packed() is the 32-bit form the output call takes and the input callback
// delivers: status byte lowest, then the first and the second data byte.

#include <cstdint>

namespace qz::midi {

// Status bytes; the channel messages get the channel in their low nibble.
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kPitchBend = 0xE0;
// Sent by a keyboard several times a second to say it is still there.
constexpr std::uint8_t kActiveSensing = 0xFE;
// The song position and the real-time messages of MIDI clock: one byte each
// but the position, which carries a 14-bit count of sixteenths.
constexpr std::uint8_t kSongPosition = 0xF2;
constexpr std::uint8_t kTimingClock = 0xF8;
constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kContinue = 0xFB;
constexpr std::uint8_t kStop = 0xFC;

// Controller numbers of the control changes the tracker sends.
namespace controller {
constexpr int kBankSelectMsb = 0;
constexpr int kModulation = 1;
constexpr int kVolume = 7;
constexpr int kPan = 10;
constexpr int kBankSelectLsb = 32;
constexpr int kReleaseTime = 72;
constexpr int kAttackTime = 73;
constexpr int kBrightness = 74;
constexpr int kReverbSend = 91;
constexpr int kChorusSend = 93;
constexpr int kVariationSend = 94;
constexpr int kAllSoundOff = 120;
constexpr int kAllNotesOff = 123;
}  // namespace controller

// The pitch wheel's rest position, a 14-bit value.
constexpr int kPitchBendCentre = 0x2000;

struct ShortMessage {
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;

  static constexpr ShortMessage fromPacked(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF)};
  }
  constexpr std::uint32_t packed() const {
    return static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(data1) << 8 |
           static_cast<std::uint32_t>(data2) << 16;
  }

  // The message kind without its channel: kNoteOn, kControlChange...; a
  // system message (F0 and above) is its whole status byte.
  constexpr std::uint8_t kind() const {
    return status >= 0xF0 ? status : static_cast<std::uint8_t>(status & 0xF0);
  }
  constexpr int channel() const { return status & 0x0F; }
  // The key and velocity of a note message.
  constexpr int key() const { return data1; }
  constexpr int velocity() const { return data2; }

  constexpr bool operator==(const ShortMessage& o) const {
    return status == o.status && data1 == o.data1 && data2 == o.data2;
  }
  constexpr bool operator!=(const ShortMessage& o) const { return !(*this == o); }
};

namespace detail {
constexpr std::uint8_t dataByte(int value) { return static_cast<std::uint8_t>(value & 0x7F); }
constexpr std::uint8_t channelStatus(std::uint8_t kind, int channel) {
  return static_cast<std::uint8_t>(kind | (channel & 0x0F));
}
}  // namespace detail

constexpr ShortMessage noteOn(int channel, int key, int velocity) {
  return {detail::channelStatus(kNoteOn, channel), detail::dataByte(key), detail::dataByte(velocity)};
}
// The key released, written as the tracker always writes it: a note-on with
// velocity 0, which every synthesizer takes as a note-off.
constexpr ShortMessage noteRelease(int channel, int key) { return noteOn(channel, key, 0); }
constexpr ShortMessage controlChange(int channel, int controllerNumber, int value) {
  return {detail::channelStatus(kControlChange, channel), detail::dataByte(controllerNumber),
          detail::dataByte(value)};
}
constexpr ShortMessage programChange(int channel, int program) {
  return {detail::channelStatus(kProgramChange, channel), detail::dataByte(program), 0};
}
// `value` is the wheel's 14-bit position, 0 to 16383 (kPitchBendCentre at rest):
// its low seven bits go first.
constexpr ShortMessage pitchBend(int channel, int value) {
  return {detail::channelStatus(kPitchBend, channel), detail::dataByte(value), detail::dataByte(value >> 7)};
}

// A one-byte system message (kTimingClock, kStart, kContinue, kStop).
constexpr ShortMessage systemRealtime(std::uint8_t status) { return {status, 0, 0}; }
// The position in sixteenths from the song's start, 0 to 16383, low seven
// bits first.
constexpr ShortMessage songPosition(int sixteenths) {
  return {kSongPosition, detail::dataByte(sixteenths), detail::dataByte(sixteenths >> 7)};
}
// The sixteenths a Song Position Pointer carries.
constexpr int songPositionOf(ShortMessage message) { return message.data1 | message.data2 << 7; }

}  // namespace qz::midi
