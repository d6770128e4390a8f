#include "NameRules.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace setup {

namespace {

bool isSeparator(char character) { return character == '\\' || character == '/'; }

bool isForbidden(char character) {
  unsigned char byte = static_cast<unsigned char>(character);
  return byte < 32 || std::strchr("<>:\"/\\|?*", character) != nullptr;
}

bool onlyDotsAndBlanks(const char* begin, const char* end) {
  for (const char* at = begin; at < end; ++at) {
    if (*at != '.' && *at != ' ') return false;
  }
  return true;
}

bool sameLetters(const char* text, const char* upper, std::size_t length) {
  for (std::size_t index = 0; index < length; ++index) {
    if (std::toupper(static_cast<unsigned char>(text[index])) != upper[index]) return false;
  }
  return true;
}

// The device names count up to the first dot, blanks before it ignored.
// COM and LPT take a digit, or one of the superscript digits 1, 2 and 3
// that Windows also reads as a digit there.
bool isDeviceName(const char* begin, const char* end) {
  const char* stem = begin;
  while (stem < end && *stem != '.') ++stem;
  while (stem > begin && stem[-1] == ' ') --stem;
  std::size_t length = static_cast<std::size_t>(stem - begin);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (length == std::strlen(device) && sameLetters(begin, device, length)) return true;
  }
  if (length != 4 || !(sameLetters(begin, "COM", 3) || sameLetters(begin, "LPT", 3))) return false;
  unsigned char number = static_cast<unsigned char>(begin[3]);
  return (number >= '0' && number <= '9') || number == 0xB9 || number == 0xB2 || number == 0xB3;
}

bool isSafeComponent(const char* begin, const char* end) {
  if (begin == end || onlyDotsAndBlanks(begin, end) || isDeviceName(begin, end)) return false;
  for (const char* at = begin; at < end; ++at) {
    if (isForbidden(*at)) return false;
  }
  return true;
}

// Safe names, each followed by a separator except the last one.
bool isSafeComponentPath(const char* text, const char* end) {
  const char* componentStart = text;
  for (const char* at = text; at <= end; ++at) {
    if (at < end && !isSeparator(*at)) continue;
    if (!isSafeComponent(componentStart, at)) return false;
    componentStart = at + 1;
  }
  return true;
}

}  // namespace

bool isSafeFileName(const support::String& name) {
  return isSafeComponent(name.c_str(), name.c_str() + name.length());
}

bool isSafeSubFolder(const support::String& subFolder) {
  if (subFolder.isEmpty()) return true;
  const char* text = subFolder.c_str();
  const char* end = text + subFolder.length();
  return end[-1] == '\\' && isSafeComponentPath(text, end - 1);
}

bool isSafeRelativePath(const support::String& path) {
  return !path.isEmpty() && isSafeComponentPath(path.c_str(), path.c_str() + path.length());
}

}  // namespace setup
