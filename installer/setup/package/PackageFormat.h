#pragma once

#include "lib/File.h"
#include "lib/String.h"

#include <cstdint>
#include <vector>

// The package appended to setup.exe: a forward-only stream of records,
// found through the executable's last four bytes.
namespace setup {

using OrvLib::String;

constexpr int kHeaderSize = 133;
constexpr int kTextFieldSize = 31;  // fixed text fields hold at most 30 characters
constexpr int kTrailerSize = 4;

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
    OrvLib::FileTime time;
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

// Everything after the header and licence, read by the installation engine.
struct PackageBody {
    Bytes uninstaller;
    std::vector<FileEntry> files;
    Bytes fileData;  // all files back to back, in table order
    RegistryList userRegistry;
    RegistryList machineRegistry;
    std::vector<Association> associations;
    std::vector<RunEntry> runList;
};

}  // namespace setup
