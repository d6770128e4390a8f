#include "midi/MessageText.h"

#include <cctype>
#include <cstdio>

namespace qz::midi {

namespace {
constexpr std::string_view kPrefix = "&h";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string prefixed(std::string body) { return std::string(kPrefix) + body; }
}  // namespace

std::uint32_t messageValue(std::string_view text) {
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) text.remove_prefix(2);
  std::uint32_t value = 0;
  for (char c : text) {
    int d = hexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return value;
}

std::string valueDigits(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
  return buf;
}

std::string channelDigit(int channel) { return valueDigits(channel & 0xF); }

std::string_view laneText(int lane) {
  static constexpr std::string_view kLaneTexts[] = {"",    "",    "07b", "0ab", "01b", "4ab",
                                                    "5bb", "5db", "5eb", "49b", "48b", "00e"};
  if (lane < 2 || lane > 11) return "";
  return kLaneTexts[lane];
}

std::string laneControllerText(int lane, int value, int channel) {
  return prefixed(valueDigits(value) + std::string(laneText(lane)) + channelDigit(channel));
}

std::string noteOffText(std::string_view noteText) {
  if (noteText.size() < 4) return "";
  std::size_t n = noteText.size();
  return std::string(noteText.substr(n - 4, 2)) + "9" + std::string(noteText.substr(n - 1, 1));
}

std::string pitchBendCentreText(int channel) { return prefixed("4000e" + channelDigit(channel)); }
std::string allSoundOffText(int channel) { return prefixed("78b" + channelDigit(channel)); }
std::string allNotesOffText(int channel) { return prefixed("7bb" + channelDigit(channel)); }
std::string metronomeClickText() { return prefixed("602599"); }

std::string bankSelectMsbText(bool drumTrack, int channel) {
  return prefixed(std::string(drumTrack ? "7F00b" : "0000b") + channelDigit(channel));
}

std::string bankSelectLsbText(int lsb, int channel) {
  return prefixed(valueDigits(lsb) + "20b" + channelDigit(channel));
}

std::string programChangeText(int program, int channel) {
  return prefixed(valueDigits(program) + "c" + channelDigit(channel));
}

std::string noteReleaseText(int key, int channel) {
  char keyDigits[8];
  std::snprintf(keyDigits, sizeof keyDigits, "%02X", static_cast<unsigned>(key & 0x7F));
  return prefixed(std::string(keyDigits) + "9" + channelDigit(channel));
}

std::string noteStrikeText(int key, int velocity, int channel) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02X%02X", static_cast<unsigned>(velocity & 0x7F),
                static_cast<unsigned>(key & 0x7F));
  return prefixed(std::string(digits) + "9" + channelDigit(channel));
}

}  // namespace qz::midi
