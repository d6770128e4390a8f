#include "String.h"

#include "SystemText.h"
#include "Exception.h"

#include <cstdarg>
#include <cstring>
#include <utility>

namespace support {

namespace {

char* copyOf(const char* text, int length) {
  char* buffer = new char[length + 1];
  if (length > 0) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return buffer;
}

}  // namespace

String::String() : text_(copyOf("", 0)), length_(0) {}

String::String(const char* text) : String(text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0) {}

String::String(const char* text, int length) : text_(copyOf(text, length)), length_(length) {}

String::String(const String& other) : String(other.text_, other.length_) {}

String::String(String&& other) : String() {
  std::swap(text_, other.text_);
  std::swap(length_, other.length_);
}

String& String::operator=(const String& other) {
  if (this != &other) adopt(copyOf(other.text_, other.length_), other.length_);
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    std::swap(text_, other.text_);
    std::swap(length_, other.length_);
  }
  return *this;
}

String::~String() { delete[] text_; }

void String::adopt(char* buffer, int length) {
  delete[] text_;
  text_ = buffer;
  length_ = length;
}

String String::format(const char* pattern, ...) {
  // The system formatter may report an overflow as -1 rather than the
  // needed size: then the buffer doubles until the result fits, so that a
  // long text costs a few passes, not one per kilobyte.
  for (int capacity = 1024;;) {
    char* buffer = new char[capacity];
    va_list arguments;
    va_start(arguments, pattern);
    int written = formatText(buffer, capacity, pattern, arguments);
    va_end(arguments);
    if (written >= 0 && written < capacity) {
      String result(buffer, written);
      delete[] buffer;
      return result;
    }
    delete[] buffer;
    if (written < 0 && capacity > (1 << 24)) return String();  // an encoding error, not a short buffer
    capacity = written >= capacity ? written + 1 : capacity * 2;
  }
}

char String::operator[](int index) const {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(length_)) throw Exception(kIndexOutOfBounds);
  return text_[index];
}

String String::mid(int start, int count) const {
  if (start < 0 || count < 0 || start >= length_ || count > length_ - start)
    throw Exception("String::Mid out of bounds");
  return String(text_ + start, count);
}

int String::nextCharacter(int position) const {
  if (isLeadByte(text_[position]) && position + 1 < length_) return position + 2;
  return position + 1;
}

int String::find(const String& text, int start) const {
  if (start < 0 || start >= length_) throw Exception("String::Find out of bounds");
  for (int position = start; position + text.length_ <= length_; position = nextCharacter(position)) {
    if (std::memcmp(text_ + position, text.text_, text.length_) == 0) return position;
  }
  return -1;
}

int String::replace(const String& oldText, const String& newText) {
  if (oldText.isEmpty() || isEmpty()) return 0;
  String result;
  int replaced = 0;
  int copiedUpTo = 0;
  int found = find(oldText, 0);
  while (found >= 0) {
    result += String(text_ + copiedUpTo, found - copiedUpTo);
    result += newText;
    copiedUpTo = found + oldText.length_;
    ++replaced;
    found = copiedUpTo < length_ ? find(oldText, copiedUpTo) : -1;
  }
  if (replaced == 0) return 0;
  result += String(text_ + copiedUpTo, length_ - copiedUpTo);
  *this = std::move(result);
  return replaced;
}

String& String::operator+=(const String& other) {
  int length = length_ + other.length_;
  char* buffer = new char[length + 1];
  std::memcpy(buffer, text_, length_);
  std::memcpy(buffer + length_, other.text_, other.length_);
  buffer[length] = '\0';
  adopt(buffer, length);
  return *this;
}

String& String::operator+=(char character) { return *this += String(&character, 1); }

bool String::operator==(const String& other) const {
  return length_ == other.length_ && std::memcmp(text_, other.text_, length_) == 0;
}

String operator+(const String& left, const String& right) {
  String result(left);
  result += right;
  return result;
}

}  // namespace support
