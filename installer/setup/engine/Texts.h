#pragma once

#include "setup/package/PackageFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Texts and paths the installation builds from the package, without any
// system call, so they are checked natively.
namespace setup {

constexpr const char* kDestinationMark = "<Destination>";
constexpr const char* kTempMark = "<Temp>";

// "%s Setup": the caption of every window and message box of the run.
String windowTitle(const Header& header);
// "%s %s": product name and version.
String nameAndVersion(const Header& header);
// "%s\%s" of the Program Files folder and the product name.
String defaultDestination(const String& programFiles, const Header& header);

// Used when the Program Files folder cannot be read from the registry.
constexpr const char* kProgramFilesFallback = "C:\\Program Files";

// Every folder from the first component of path to path itself, each a
// path without trailing backslash; a network path keeps its server and
// share as the first component.
std::vector<String> folderPathPrefixes(const String& path);

// A quote in front unless the text starts with one, one behind unless it
// ends with one. An empty text throws "String::[] out of bounds".
String quotedPath(const String& path);

// The data text of a numeric registry item: leading blanks, a sign and
// decimal digits; what follows is ignored; no digits give 0. Wraps at 32
// bits as the registry's 4-byte value does.
std::uint32_t decimalValue(const String& text);

// The "rename" section of wininit.ini with the lines appended behind its
// existing entries (the section is added when missing). Written as text
// rather than with the profile functions, which would keep only one of
// several "NUL" keys.
struct RenameLine {
  String key;
  String value;
};
String withRenameLines(const String& wininit, const std::vector<RenameLine>& lines);

// A file type as registered in the classes root: the extension's key, made
// of a dot and the package's extension, and the type name it names.
struct RegisteredFileType {
  String extensionKey;
  String typeName;
};

// The uninstall log: lines ended by LF alone, no NUL.
// The files setup wrote into the destination folder, relative to it, close
// the log: the uninstaller deletes those and the folders they leave empty,
// and nothing else there. Logs of older setups end before them (and before
// the file types when there were none).
String uninstallLogText(const Header& header, const std::vector<String>& shortcuts,
                        const std::vector<String>& shared, const std::vector<RegisteredFileType>& fileTypes,
                        const std::vector<String>& installedFiles);

// No uninstall log setup writes comes near this size; a larger file is not
// one, and is not read into memory.
constexpr std::size_t kLongestUninstallLog = 16u << 20;

}  // namespace setup
