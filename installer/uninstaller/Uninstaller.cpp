#include "Uninstaller.h"

#include "CommandLine.h"
#include "setup/engine/Folders.h"
#include "setup/engine/ProtectedFolders.h"
#include "setup/engine/Registration.h"
#include "setup/engine/Texts.h"
#include "setup/package/Messages.h"
#include "setup/package/NameRules.h"
#include "support/SystemText.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace uninstaller {

using setup::Hive;
using setup::InstallSystem;
using setup::RegistryKey;
using support::Exception;

namespace {

constexpr const char* kSharedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s";
// MAX_PATH less its NUL: no longer path goes through Windows' file calls, so
// setup cannot have written one into the log.
constexpr int kLongestFilePath = 259;
// The Windows folder, a program's name and a log path, each a Windows path.
constexpr int kLongestCommand = 1024;
// The kept files a message lists; more are counted.
constexpr std::size_t kLongestKeptList = 12;

char lowered(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// The paths are in the ANSI code page, where the second byte of a
// double-byte character may be 0x5C ("\\") or a letter: they are read a
// character at a time, never a byte at a time.
int characterWidth(const String& text, int at) {
  return support::isLeadByte(text[at]) && at + 1 < text.length() ? 2 : 1;
}

bool isSeparator(const String& text, int at) { return text[at] == '\\' || text[at] == '/'; }

String withoutTrailingSeparators(const String& path) {
  int length = 0;
  for (int at = 0; at < path.length(); at += characterWidth(path, at)) {
    if (!isSeparator(path, at)) length = at + characterWidth(path, at);
  }
  return String(path.c_str(), length);
}

// Where the last backslash of a path is; -1 without one.
int lastBackslash(const String& path) {
  int last = -1;
  for (int at = 0; at < path.length(); at += characterWidth(path, at)) {
    if (path[at] == '\\') last = at;
  }
  return last;
}

// Paths compared as Windows compares them: letters in either case, "/" as
// "\", trailing separators ignored.
String comparable(const String& path) {
  // Folded in one buffer: a String grows by a new allocation per append,
  // which would make this quadratic on a long log line.
  String trimmed = withoutTrailingSeparators(path);
  if (trimmed.isEmpty()) return trimmed;
  std::vector<char> folded(trimmed.c_str(), trimmed.c_str() + trimmed.length());
  for (int at = 0; at < trimmed.length(); at += characterWidth(trimmed, at)) {
    if (characterWidth(trimmed, at) == 1) folded[at] = folded[at] == '/' ? '\\' : lowered(folded[at]);
  }
  return String(folded.data(), static_cast<int>(folded.size()));
}

// Whether inner is outer or lies below it.
bool isWithin(const String& inner, const String& outer) {
  String in = comparable(inner);
  String out = comparable(outer);
  if (out.isEmpty() || in.length() < out.length()) return false;
  for (int index = 0; index < out.length(); ++index) {
    if (in[index] != out[index]) return false;
  }
  return in.length() == out.length() || in[out.length()] == '\\';
}

// Length of the root part: "C:\" (3) or "\\server\share\" (up to the
// backslash behind the share); 0 for a path that is not absolute.
int rootLength(const String& path) {
  if (path.length() >= 3 && lowered(path[0]) >= 'a' && lowered(path[0]) <= 'z' && path[1] == ':' &&
      path[2] == '\\')
    return 3;
  if (path.length() < 2 || path[0] != '\\' || path[1] != '\\') return 0;
  int separators = 0;
  for (int index = 2; index < path.length(); ++index) {
    if (path[index] == '\\' && ++separators == 2) return index + 1;
  }
  return 0;
}

// An absolute path of plain names: a root, then safe names joined by
// backslashes ("." and ".." are not safe names).
bool isPlainAbsolutePath(const String& path) {
  int root = rootLength(path);
  return root > 0 && root < path.length() &&
         setup::isSafeRelativePath(String(path.c_str() + root, path.length() - root));
}

String fileNameOf(const String& path) {
  int slash = lastBackslash(path);
  return String(path.c_str() + slash + 1, path.length() - slash - 1);
}

String parentOf(const String& path) {
  String trimmed = withoutTrailingSeparators(path);
  int slash = lastBackslash(trimmed);
  return slash > 0 ? String(trimmed.c_str(), slash) : String();
}

// Registry key names, as Windows compares them: letters in either case.
bool sameKeyName(const String& left, const String& right) {
  if (left.length() != right.length()) return false;
  for (int index = 0; index < left.length(); ++index) {
    if (lowered(left[index]) != lowered(right[index])) return false;
  }
  return true;
}

// A path setup could have written. The length is checked first, which also
// keeps the checks behind it short on a line of any length.
bool isSetupsPath(const String& path) {
  return path.length() <= kLongestFilePath && isPlainAbsolutePath(path);
}

String uninstallKeyOf(const UninstallLog& log) {
  return String::format(kUninstallKey, log.productName.c_str());
}

// A folder the system cannot name is left out: it protects nothing.
void addKnown(std::vector<String>& folders, const String& folder) {
  if (!folder.isEmpty()) folders.push_back(folder);
}

// Where setup.exe puts files: the destination folder and the base folders
// of the other destination types.
std::vector<String> installFolders(InstallSystem& system, const String& destination) {
  std::vector<String> folders;
  folders.push_back(destination);
  addKnown(folders, system.windowsFolder());
  addKnown(folders, system.systemFolder());
  addKnown(folders, system.specialFolder(setup::kFontsFolder));
  addKnown(folders, setup::programFilesFolder(system));
  addKnown(folders, setup::machineText(system, "CommonFilesDir"));
  String temp = system.tempPath();
  if (!temp.isEmpty()) folders.push_back(temp + "pl_temp");
  return folders;
}

// A file larger than any log setup writes is not read into memory.
bool readLog(InstallSystem& system, const String& path, UninstallLog& log) {
  String text;
  if (!system.readTextFile(path, text, setup::kLongestUninstallLog)) throw Exception(kCannotOpenLog);
  return parseUninstallLog(text, log);
}

// Each component once, however often the log names it: the installation
// used it once.
std::vector<String> distinctPaths(const std::vector<String>& paths) {
  std::vector<String> distinct;
  for (const String& path : paths) {
    bool seen = false;
    for (const String& earlier : distinct) seen = seen || comparable(earlier) == comparable(path);
    if (!seen) distinct.push_back(path);
  }
  return distinct;
}

void lowerSharedCounts(InstallSystem& system, UninstallerUi& ui, const std::vector<String>& shared) {
  std::unique_ptr<RegistryKey> key = system.openKeyForWriting(Hive::LocalMachine, kSharedKey);
  if (!key) {
    ui.tell(kCannotDeleteSharedCount, kCaption, Icon::Error);
    return;
  }
  for (const String& component : distinctPaths(shared)) {
    std::uint32_t count = 0;
    if (!key->readNumber(component, count)) continue;
    // A count of 0 is read as the last use, never lowered past it.
    count = count > 0 ? count - 1 : 0;
    if (count > 0) {
      if (!key->writeNumber(component, count, 4))
        ui.tell(setup::message::kCannotSaveKey, kCaption, Icon::Error);
      continue;
    }
    if (!key->deleteValue(component)) ui.tell(kCannotDeleteSharedCount, kCaption, Icon::Error);
    String question = String::format(kSharedFileUnneeded, component.c_str());
    // A component inside the installation's folder went with it: there
    // is nothing left to ask about.
    if (system.exists(component) && ui.ask(question, kCaption)) system.deleteFile(system.widePath(component));
  }
}

// Whether the product's uninstall key runs this very log. A log rewritten
// to name another product must not remove that product's key, shortcuts
// and counts.
bool isRegisteredFor(InstallSystem& system, const UninstallLog& log, const String& logPath) {
  std::unique_ptr<RegistryKey> key = system.openKey(Hive::LocalMachine, uninstallKeyOf(log));
  String command;
  if (!key || !key->readText("UninstallString", command, kLongestCommand)) return false;
  String registered = setup::canonicalFolder(system, argumentsOf(command));
  return !registered.isEmpty() && setup::isSameName(registered, logPath);
}

// Setup writes shortcuts into these folders only. A shortcut of the
// product's name elsewhere (a copy in a backup, another user's desktop)
// is someone else's: it stays.
bool isInShortcutFolder(InstallSystem& system, const String& shortcut) {
  String folder = comparable(parentOf(shortcut));
  for (int shellFolder : setup::kShortcutFolders) {
    String shortcuts = system.specialFolder(shellFolder);
    if (!shortcuts.isEmpty() && comparable(shortcuts) == folder) return true;
  }
  return false;
}

void deleteShortcuts(InstallSystem& system, const std::vector<String>& shortcuts) {
  for (const String& shortcut : shortcuts) {
    if (isInShortcutFolder(system, shortcut)) system.deleteFile(system.widePath(shortcut));
  }
}

// Whether the type opens its files with a program inside the folder being
// removed: then it is this installation's, and useless once the folder is
// gone. A type another program opens stays, whatever the log says.
bool opensWithProgramIn(InstallSystem& system, const String& typeName, const String& folder) {
  std::unique_ptr<RegistryKey> key = system.openKey(Hive::ClassesRoot, typeName + "\\shell\\open\\command");
  String command;
  if (!key || !key->readText(String(), command, kLongestCommand)) return false;
  String program = programOf(command);
  return isSetupsPath(program) && isWithin(program, folder) && comparable(program) != comparable(folder);
}

// The extension goes only while it still names the type; when another
// program keeps keys below it, only its naming of the type goes.
void removeExtension(InstallSystem& system, const LoggedFileType& fileType) {
  std::unique_ptr<RegistryKey> key = system.openKeyForWriting(Hive::ClassesRoot, fileType.extensionKey);
  String typeName;
  if (!key || !key->readText(String(), typeName, setup::kLongestKeyName + 1) ||
      !sameKeyName(typeName, fileType.typeName))
    return;
  if (!system.deleteKey(Hive::ClassesRoot, fileType.extensionKey)) key->deleteValue(String());
}

// The type's keys as setup wrote them, deepest first; a key another
// program added sub-keys to stays with them.
void removeTypeKeys(InstallSystem& system, const String& typeName) {
  for (const char* below : {"\\shell\\open\\command", "\\shell\\open", "\\shell", "\\DefaultIcon", ""})
    system.deleteKey(Hive::ClassesRoot, typeName + below);
}

// Every type is judged before any is removed: several extensions may name
// one type.
void removeFileTypes(InstallSystem& system, const std::vector<LoggedFileType>& fileTypes,
                     const String& folder) {
  std::vector<const LoggedFileType*> installed;
  for (const LoggedFileType& fileType : fileTypes) {
    if (opensWithProgramIn(system, fileType.typeName, folder)) installed.push_back(&fileType);
  }
  for (const LoggedFileType* fileType : installed) removeExtension(system, *fileType);
  for (const LoggedFileType* fileType : installed) removeTypeKeys(system, fileType->typeName);
  if (!installed.empty()) system.notifyAssociationsChanged();
}

// The folder is judged again before each walk through it: while the
// uninstaller waited for the user, a folder above it may have become a
// link, or another program made it something else.
bool isStillRemovable(InstallSystem& system, UninstallerUi& ui, const String& destination) {
  setup::FolderJudgement judgement = setup::judgeProductFolder(system, destination);
  if (judgement.verdict == setup::FolderVerdict::Allowed &&
      setup::isSameName(judgement.canonical, destination))
    return true;
  ui.tell(String::format(kFolderChanged, destination.c_str()), kCaption, Icon::Error);
  return false;
}

// The files setup wrote go, all but the log; a log of an older setup
// records none, and its whole folder goes.
bool deleteInstalledFiles(InstallSystem& system, const UninstallLog& log, const String& logPath,
                          const String& destination) {
  if (!log.recordsFiles) return setup::emptyFolderExcept(system, destination, setup::folderName(logPath));
  std::vector<String> files;
  for (const String& file : log.installedFiles) {
    if (!setup::isSameName(file, setup::folderName(logPath))) files.push_back(file);
  }
  return setup::deleteRecordedFiles(system, destination, files);
}

// The log last of all, with the folder: only what setup wrote, and
// folders left empty, unless the log is of an older setup.
bool deleteFolder(InstallSystem& system, UninstallerUi& ui, const UninstallLog& log, const String& logPath,
                  const String& destination) {
  if (!log.recordsFiles) return setup::deleteFolderTree(system, destination);
  std::vector<String> files = log.installedFiles;
  files.push_back(setup::folderName(logPath));
  if (!setup::deleteRecordedFiles(system, destination, files)) return false;
  setup::removeEmptiedFolders(system, destination, files);
  std::vector<String> kept = setup::remainingEntries(system, destination);
  if (kept.empty()) return true;
  std::sort(kept.begin(), kept.end(), [](const String& left, const String& right) {
    return std::strcmp(left.c_str(), right.c_str()) < 0;
  });
  String listed;
  for (std::size_t index = 0; index < kept.size() && index < kLongestKeptList; ++index)
    listed += "\n" + kept[index];
  if (kept.size() > kLongestKeptList)
    listed += String::format("\n... and %d more", static_cast<int>(kept.size() - kLongestKeptList));
  ui.tell(String::format(kKeptFiles, destination.c_str(), log.productName.c_str(), listed.c_str()), kCaption,
          Icon::Information);
  return true;
}

// Returns whether everything the log names was removed as far as it goes:
// false after a folder that could not be deleted, which has been said.
bool removeProduct(InstallSystem& system, UninstallerUi& ui, const UninstallLog& log, const String& logPath,
                   const String& destination) {
  if (!isStillRemovable(system, ui, destination)) return false;
  // The folder's files go first, all but the log: when one cannot be
  // deleted (the program still running), nothing else has changed yet,
  // and the log and the key are there for another try.
  if (!deleteInstalledFiles(system, log, logPath, destination)) {
    ui.tell(kCannotDeleteFolder, kCaption, Icon::Error);
    return false;
  }
  deleteShortcuts(system, log.shortcuts);
  // Without shared components there is no count to lower, and no reason
  // to report a list of counts that cannot be opened.
  if (!log.shared.empty()) lowerSharedCounts(system, ui, log.shared);
  removeFileTypes(system, log.fileTypes, destination);
  // Another try from here on would lower the counts once more: the key
  // goes, and the log last of all, with its folder.
  system.deleteKey(Hive::LocalMachine, uninstallKeyOf(log));
  if (!isStillRemovable(system, ui, destination)) return false;
  if (!deleteFolder(system, ui, log, logPath, destination)) {
    ui.tell(kCannotDeleteFolder, kCaption, Icon::Error);
    return false;
  }
  ui.tell(String::format(kRemoved, log.productName.c_str()), kCaption, Icon::Information);
  return true;
}

// The folder before the last backslash of a path as typed; for messages
// about a path that is not a full path of plain names.
String folderAsTyped(const String& path) {
  int slash = lastBackslash(path);
  return slash >= 0 ? String(path.c_str(), slash) : String();
}

// Says why the folder may not be deleted; false when it may.
bool refuseFolder(UninstallerUi& ui, const setup::FolderJudgement& judgement, const String& shown) {
  switch (judgement.verdict) {
    case setup::FolderVerdict::Allowed:
      return false;
    case setup::FolderVerdict::ThroughLink:
      ui.tell(String::format(kFolderThroughLink, shown.c_str(), judgement.link.c_str()), kCaption,
              Icon::Error);
      return true;
    case setup::FolderVerdict::NotPlain:
    case setup::FolderVerdict::Protected:
      break;
  }
  ui.tell(String::format(kProtectedFolder, shown.c_str()), kCaption, Icon::Error);
  return true;
}

int run(InstallSystem& system, UninstallerUi& ui, const String& arguments) {
  const String argument = unquoted(arguments);
  if (argument.isEmpty()) {
    ui.tell(kNoArgument, kCaption, Icon::Error);
    return 1;
  }
  // Everything is read and checked before anything changes. The folder
  // is the one the system reads the whole log path to be in, whatever
  // separators or names the argument spells it with; it is that folder
  // that is judged, read and removed, never the argument's text.
  const String logPath = setup::canonicalFolder(system, argument);
  setup::FolderJudgement judgement;
  if (!logPath.isEmpty()) judgement = setup::judgeProductFolder(system, setup::parentFolder(logPath));
  const String& destination = judgement.canonical;
  if (refuseFolder(ui, judgement, destination.isEmpty() ? folderAsTyped(argument) : destination)) return 1;
  UninstallLog log;
  if (!readLog(system, logPath, log) || !pathsAreSetups(system, log, destination)) {
    ui.tell(String::format(kDamagedLog, logPath.c_str()), kCaption, Icon::Error);
    return 1;
  }
  if (!isRegisteredFor(system, log, logPath)) {
    ui.tell(String::format(kUnregisteredLog, logPath.c_str(), log.productName.c_str()), kCaption,
            Icon::Error);
    return 1;
  }

  String question = String::format(kConfirmRemoval, log.productName.c_str());
  if (!ui.ask(question, kConfirmCaption)) return 0;
  // Only a removal the user wants closes the running program.
  if (log.closeRunningProgram) system.closeWindowOfClass(log.windowClass);
  return removeProduct(system, ui, log, logPath, destination) ? 0 : 1;
}

}  // namespace

bool isProtectedFolder(InstallSystem& system, const String& folder) {
  return setup::judgeProductFolder(system, folder).verdict != setup::FolderVerdict::Allowed;
}

bool pathsAreSetups(InstallSystem& system, const UninstallLog& log, const String& destination) {
  if (!setup::isSafeFileName(log.productName)) return false;
  String linkName = log.productName + ".lnk";
  for (const String& shortcut : log.shortcuts) {
    if (!isSetupsPath(shortcut) || comparable(fileNameOf(shortcut)) != comparable(linkName)) return false;
  }
  for (const LoggedFileType& fileType : log.fileTypes) {
    if (fileType.extensionKey[0] != '.') return false;
  }
  // Files inside the folder, named as setup names them.
  for (const String& file : log.installedFiles) {
    if (file.length() > kLongestFilePath || !setup::isSafeRelativePath(file)) return false;
  }
  std::vector<String> folders = installFolders(system, destination);
  for (const String& component : log.shared) {
    if (!isSetupsPath(component)) return false;
    bool inside = false;
    for (const String& folder : folders)
      inside = inside || (isWithin(component, folder) && comparable(component) != comparable(folder));
    if (!inside) return false;
  }
  return true;
}

int runUninstaller(InstallSystem& system, UninstallerUi& ui, const String& arguments) {
  try {
    return run(system, ui, arguments);
  } catch (const Exception& error) {
    ui.showError(error);
  } catch (const std::bad_alloc&) {
    ui.showError(Exception(setup::message::kNoMemory));
  }
  return 1;
}

}  // namespace uninstaller
