#pragma once

namespace support {

// What checked character access throws for an index outside the text.
constexpr const char* kIndexOutOfBounds = "String::[] out of bounds";

// An owned single-byte text in the system's ANSI code page. Every change
// builds a new buffer of exactly the needed size, so a String never holds
// slack and an empty String still owns its one-byte NUL.
class String {
 public:
  String();
  String(const char* text);  // NOLINT: texts convert as they do in the installer's messages
  String(const char* text, int length);
  String(const String& other);
  String(String&& other);
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String();

  // printf-style; starts with 1024 characters and takes the size the
  // formatter reports, or doubles where it reports only an overflow.
  static String format(const char* pattern, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 1, 2)))
#endif
      ;

  const char* c_str() const { return text_; }
  int length() const { return length_; }
  bool isEmpty() const { return length_ == 0; }

  // Checked access: an index outside the text throws "String::[] out of bounds".
  char operator[](int index) const;

  // count characters from start; throws "String::Mid out of bounds"
  // unless start < length and start + count <= length.
  String mid(int start, int count) const;

  // Position of the first occurrence of text at or after start, or -1.
  // Throws "String::Find out of bounds" unless start < length. Steps over
  // double-byte characters so a trail byte never starts a match.
  int find(const String& text, int start = 0) const;

  // Replaces every occurrence, left to right, continuing behind each
  // inserted text; returns how many were replaced.
  int replace(const String& oldText, const String& newText);

  String& operator+=(const String& other);
  String& operator+=(char character);

  bool operator==(const String& other) const;
  bool operator!=(const String& other) const { return !(*this == other); }

 private:
  void adopt(char* buffer, int length);
  int nextCharacter(int position) const;

  char* text_;
  int length_;
};

String operator+(const String& left, const String& right);

}  // namespace support
