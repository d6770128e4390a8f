#include "Texts.h"

#include <cctype>
#include <cstring>

namespace setup {

String windowTitle(const Header& header) { return String::format("%s Setup", header.productName.c_str()); }

String nameAndVersion(const Header& header) {
  return String::format("%s %s", header.productName.c_str(), header.productVersion.c_str());
}

String defaultDestination(const String& programFiles, const Header& header) {
  return String::format("%s\\%s", programFiles.c_str(), header.productName.c_str());
}

std::vector<String> folderPathPrefixes(const String& path) {
  std::vector<String> prefixes;
  const char* text = path.c_str();
  int length = path.length();
  int position = 0;
  if (length >= 2 && text[0] == '\\' && text[1] == '\\') {
    // \\server\share is one component: neither part is a folder to create.
    int separators = 0;
    for (position = 2; position < length; ++position) {
      if (text[position] == '\\' && ++separators == 2) break;
    }
    prefixes.push_back(String(text, position));
  }
  for (; position < length; ++position) {
    bool componentEnds = position + 1 == length || text[position + 1] == '\\' || text[position + 1] == '/';
    if (text[position] != '\\' && text[position] != '/' && componentEnds)
      prefixes.push_back(String(text, position + 1));
  }
  return prefixes;
}

String quotedPath(const String& path) {
  String quoted = path;
  if (path[0] != '"') quoted = String("\"") + quoted;
  if (path[path.length() - 1] != '"') quoted += '"';
  return quoted;
}

std::uint32_t decimalValue(const String& text) {
  const char* at = text.c_str();
  while (*at == ' ' || *at == '\t') ++at;
  bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  std::uint32_t value = 0;
  for (; *at >= '0' && *at <= '9'; ++at) value = value * 10u + static_cast<std::uint32_t>(*at - '0');
  return negative ? 0u - value : value;
}

namespace {

bool isSectionTitle(const char* line, int length, const char* name) {
  int nameLength = static_cast<int>(std::strlen(name));
  if (length < nameLength + 2 || line[0] != '[' || line[nameLength + 1] != ']') return false;
  for (int index = 0; index < nameLength; ++index) {
    if (std::tolower(static_cast<unsigned char>(line[index + 1])) != name[index]) return false;
  }
  return true;
}

}  // namespace

String withRenameLines(const String& wininit, const std::vector<RenameLine>& lines) {
  String added;
  for (const RenameLine& line : lines) added += line.key + "=" + line.value + "\r\n";

  // Where the rename section ends: the start of the next section, or the end.
  const char* text = wininit.c_str();
  int length = wininit.length();
  int insertAt = -1;
  for (int start = 0; start < length;) {
    int end = start;
    while (end < length && text[end] != '\n') ++end;
    bool title = text[start] == '[';
    if (insertAt == -2 && title) {
      insertAt = start;
      break;
    }
    if (title && isSectionTitle(text + start, end - start, "rename")) insertAt = -2;
    start = end + 1;
  }
  String head = wininit;
  if (!head.isEmpty() && head[head.length() - 1] != '\n') head += "\r\n";
  if (insertAt == -1) return head + "[rename]\r\n" + added;
  if (insertAt == -2) return head + added;
  return String(text, insertAt) + added + String(text + insertAt, length - insertAt);
}

String uninstallLogText(const Header& header, const std::vector<String>& shortcuts,
                        const std::vector<String>& shared, const std::vector<RegisteredFileType>& fileTypes,
                        const std::vector<String>& installedFiles) {
  String log = header.productName + "\n";
  if (header.closeRunningProgram)
    log += String("CheckProgramNotRunning\n") + header.windowClass + "\n";
  else
    log += "Don'tCheckProgramNotRunning\n";
  log += String::format("%d\n", static_cast<int>(shortcuts.size()));
  for (const String& shortcut : shortcuts) log += shortcut + "\n";
  log += String::format("%d\n", static_cast<int>(shared.size()));
  for (const String& component : shared) log += component + "\n";
  log += String::format("%d\n", static_cast<int>(fileTypes.size()));
  for (const RegisteredFileType& fileType : fileTypes)
    log += fileType.extensionKey + "\n" + fileType.typeName + "\n";
  log += String::format("%d\n", static_cast<int>(installedFiles.size()));
  for (const String& file : installedFiles) log += file + "\n";
  return log;
}

}  // namespace setup
