#include "CommandLine.h"

namespace uninstaller {

namespace {

bool isBlank(char character) { return character == ' ' || character == '\t'; }

bool endsWithExe(const String& text, int end) {
  const char* extension = ".exe";
  if (end < 4) return false;
  for (int index = 0; index < 4; ++index) {
    char character = text[end - 4 + index];
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    if (character != extension[index]) return false;
  }
  return true;
}

// Where the program of a command line ends, as Windows reads it: behind
// the closing quote of a quoted program; otherwise behind the first ".exe"
// that a blank or the end follows, so that a program path with blanks is
// taken whole; without one, at the first blank.
int programEnd(const String& command) {
  int start = 0;
  while (start < command.length() && isBlank(command[start])) ++start;
  if (start < command.length() && command[start] == '"') {
    for (int index = start + 1; index < command.length(); ++index) {
      if (command[index] == '"') return index + 1;
    }
    return command.length();
  }
  int firstBlank = -1;
  for (int index = start; index <= command.length(); ++index) {
    bool blankOrEnd = index == command.length() || isBlank(command[index]);
    if (blankOrEnd && endsWithExe(command, index)) return index;
    if (blankOrEnd && firstBlank < 0) firstBlank = index;
  }
  return firstBlank;
}

}  // namespace

String unquoted(const String& text) {
  int start = 0;
  int end = text.length();
  while (start < end && isBlank(text[start])) ++start;
  while (end > start && isBlank(text[end - 1])) --end;
  if (end - start >= 2 && text[start] == '"' && text[end - 1] == '"') {
    ++start;
    --end;
  }
  return String(text.c_str() + start, end - start);
}

String programOf(const String& command) { return unquoted(String(command.c_str(), programEnd(command))); }

String argumentsOf(const String& command) {
  int end = programEnd(command);
  return unquoted(String(command.c_str() + end, command.length() - end));
}

}  // namespace uninstaller
