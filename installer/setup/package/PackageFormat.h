#pragma once

#include "support/File.h"
#include "support/String.h"

#include <cstdint>
#include <vector>

// The package appended to setup.exe: a forward-only stream of records,
// found through the executable's last four bytes.
namespace setup {

using support::String;

constexpr int kHeaderSize = 133;
constexpr int kTextFieldSize = 31;  // fixed text fields hold at most 30 characters
constexpr int kTrailerSize = 4;

// The longest texts of the registry lists, the file types and the run list.
// A text's NUL must come within its bound, so a damaged length is found at
// once and no text costs more than its bound: registry key and file-type
// names are key names (at most 255 characters), paths fit the system's 260,
// and the other texts (registry value items, descriptions, program
// parameters) the 32767 characters of a command line.
constexpr int kLongestKeyName = 255;
constexpr int kLongestPath = support::kBoundedTextLength;
constexpr int kLongestText = 32767;

enum class DestinationType : std::int32_t {
  Destination = 0,
  Windows = 1,
  System = 2,
  Fonts = 3,
  ProgramFiles = 4,
  CommonFiles = 5,
  Temporary = 6,
};

struct Header {
  String productName;
  String productVersion;
  bool destinationPage = false;
  bool shortcutsPage = false;
  bool licence = false;
  bool welcomePage = false;
  bool programsShortcut = false;
  bool desktopShortcut = false;
  bool startupShortcut = false;
  bool runWhenDone = false;
  bool closeRunningProgram = false;
  String windowClass;
  String programFile;
};

struct FileVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::uint32_t revision = 0;
};

bool operator==(const FileVersion& left, const FileVersion& right);

struct FileEntry {
  String name;
  std::int32_t size = 0;
  std::int32_t destinationType = 0;
  String subFolder;  // empty or ending with a backslash
  support::FileTime time;
  bool versionCheck = false;
  FileVersion version;
  bool replaceAtRestart = false;
  bool selfRegister = false;
  bool shared = false;
};

struct RegistryValueItem {
  std::int32_t type = 0;  // 1: text; any other: a 4-byte number
  String text;            // "name=data"
};

struct RegistryKeyItem {
  String path;
  std::vector<RegistryValueItem> values;
};

using RegistryList = std::vector<RegistryKeyItem>;

struct Association {
  String extension;  // without the leading dot
  String typeName;
  String description;
  String command;
  String iconFile;
  std::int32_t iconIndex = 0;
};

struct RunEntry {
  String file;
  String parameters;
  bool onlyBeforeWindows2000 = false;
};

using Bytes = std::vector<unsigned char>;

// The uninstaller and the files, read by the installation engine. The lists
// that follow them are handed over item by item (see ListItems), never held.
struct PackageBody {
  Bytes uninstaller;
  std::vector<FileEntry> files;
  Bytes fileData;  // all files back to back, in table order
};

}  // namespace setup
