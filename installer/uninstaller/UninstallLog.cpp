#include "UninstallLog.h"

namespace uninstaller {

namespace {

// Hands out the log's lines; a line is only whole with its LF.
class LineReader {
 public:
  explicit LineReader(const String& text) : text_(text) {}

  bool next(String& line) {
    const char* start = text_.c_str() + position_;
    int length = 0;
    while (position_ + length < text_.length() && start[length] != '\n') ++length;
    if (position_ + length >= text_.length()) return false;
    line = String(start, length);
    position_ += length + 1;
    return true;
  }

  bool atEnd() const { return position_ == text_.length(); }

 private:
  const String& text_;
  int position_ = 0;
};

// A count as the installer writes it: decimal digits, no sign or blanks,
// and no more than any log could hold.
bool readCount(LineReader& lines, int& count) {
  String line;
  if (!lines.next(line) || line.isEmpty() || line.length() > 6) return false;
  count = 0;
  for (int index = 0; index < line.length(); ++index) {
    if (line[index] < '0' || line[index] > '9') return false;
    count = count * 10 + (line[index] - '0');
  }
  return true;
}

bool readPaths(LineReader& lines, std::vector<String>& paths) {
  int count = 0;
  if (!readCount(lines, count)) return false;
  for (int index = 0; index < count; ++index) {
    String path;
    if (!lines.next(path) || path.isEmpty()) return false;
    paths.push_back(path);
  }
  return true;
}

// The section setup writes last when it registered file types; logs of
// older setups end before it.
bool readFileTypes(LineReader& lines, std::vector<LoggedFileType>& fileTypes) {
  if (lines.atEnd()) return true;
  int count = 0;
  if (!readCount(lines, count)) return false;
  for (int index = 0; index < count; ++index) {
    LoggedFileType fileType;
    if (!lines.next(fileType.extensionKey) || !lines.next(fileType.typeName) ||
        fileType.extensionKey.isEmpty() || fileType.typeName.isEmpty())
      return false;
    fileTypes.push_back(fileType);
  }
  return true;
}

}  // namespace

bool parseUninstallLog(const String& text, UninstallLog& log) {
  LineReader lines(text);
  String check;
  if (!lines.next(log.productName) || !lines.next(check)) return false;
  if (check == "CheckProgramNotRunning") {
    log.closeRunningProgram = true;
    if (!lines.next(log.windowClass) || log.windowClass.isEmpty()) return false;
  } else if (check != "Don'tCheckProgramNotRunning") {
    return false;
  }
  if (!readPaths(lines, log.shortcuts) || !readPaths(lines, log.shared) ||
      !readFileTypes(lines, log.fileTypes))
    return false;
  if (lines.atEnd()) return true;
  log.recordsFiles = true;
  return readPaths(lines, log.installedFiles) && lines.atEnd();
}

}  // namespace uninstaller
