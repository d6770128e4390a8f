#pragma once

#include "support/Exception.h"
#include "setup/engine/InstallSystem.h"
#include "setup/engine/InstallerUi.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The operating system in memory: files, folders, registry and the shell,
// with a journal of what the installation asked for, in order.
class FakeSystem : public setup::InstallSystem {
 public:
  struct FakeFile {
    std::string bytes;
    support::FileTime time;
    bool hasVersion = false;
    setup::FileVersion version;
    bool inUse = false;  // writing and deleting it fail, as for a loaded DLL or a running program
  };
  struct Value {
    std::int32_t type = 0;
    std::string text;
    std::uint32_t number = 0;
  };
  struct Started {
    std::string file;
    std::string parameters;
    std::string folder;
    bool wait = false;
    unsigned waitedMilliseconds = 0;
    bool ended = false;  // while it was waited for
  };

  FakeSystem();

  // What tests set up and read back.
  std::map<std::string, FakeFile> files;
  std::set<std::string> folders;
  std::map<std::string, std::map<std::string, Value>> registry;  // "HKLM\path" -> values
  std::set<std::string> lockedKeys;                              // keys that cannot be created or written
  std::set<std::string> fixedValues;                             // "key|name" values that cannot be deleted
  std::map<int, std::string> specialFolders;
  std::vector<std::string> knownFolderPaths;  // the known folders without a shell folder number
  std::string windowsPath = "C:\\WINDOWS";    // "" when the system cannot name it
  std::string systemPath = "C:\\WINDOWS\\system32";
  std::string userTempPath = "C:\\TEMP\\";
  std::set<std::string> failingPrograms;
  std::function<void()> whenProgramStarts;  // what a started program does
  // How long a started program runs, in milliseconds (0 unless given);
  // -1: it never ends. Waits are simulated in steps of 100 ms, and one
  // that would go on past a simulated day is cut short as "forever".
  std::map<std::string, int> programRunTimes;
  static constexpr unsigned kWaitStep = 100;
  static constexpr unsigned kForever = 24u * 3600u * 1000u;
  std::set<std::string> uncreatableFolders;
  // Paths are kept as the ANSI calls give them; the wide calls' paths are
  // kept in UTF-8, so a name the ANSI code page (here: single bytes) cannot
  // spell, such as "\xE6\x9B\xB2.qzn", is reached only through them.
  static std::string stored(const setup::WidePath& path);
  static setup::WidePath wideOf(const std::string& storedPath);
  // Win32's path rules, for longFullPath: the current folder relative
  // paths lead into, and the 8.3 names of long names (full paths).
  std::string currentFolder = "C:\\Downloads";
  std::map<std::string, std::string> shortNames = {{"C:\\PROGRA~1", "C:\\Program Files"}};
  // Junctions and symbolic links, where they are -> what they point to.
  // Paths through them lead to their targets, as on Windows.
  std::map<std::string, std::string> links;
  std::set<std::string> fixedLinks;  // links that cannot be removed
  // What another program does between the listing of a folder (its path
  // as listed) and the walk's next step, such as swapping a sub-folder
  // for a link.
  std::function<void(const std::string&)> afterListing;
  setup::SystemVersion systemVersion;
  bool comFails = false;
  bool shellLinkMissing = false;
  bool shortcutsFail = false;
  bool restartRequestsFail = false;

  std::vector<std::string> journal;
  std::vector<Started> started;
  std::vector<std::pair<std::string, std::string>> pendingMoves;  // waiting file -> target it replaces
  int associationNotices = 0;
  int restarts = 0;
  std::string closedWindowClass;

  void addFile(const std::string& path, const std::string& bytes);
  void addVersionedFile(const std::string& path, const std::string& bytes, setup::FileVersion version);
  static std::string keyName(setup::Hive hive, const std::string& path);
  const Value* value(setup::Hive hive, const std::string& path, const std::string& name) const;
  bool wrote(const std::string& path) const;
  // The path with every link on it followed, "/" read as "\\" as Windows'
  // file calls read it.
  std::string resolved(const std::string& path) const;
  // Where a link named by path would be: its folder followed, not its name.
  std::string located(const std::string& path) const;

  // InstallSystem
  void startSession() override;
  void endSession() override { journal.push_back("end session"); }
  setup::String windowsFolder() override { return windowsPath.c_str(); }
  setup::String systemFolder() override { return systemPath.c_str(); }
  setup::String specialFolder(int folder) override;
  setup::String tempPath() override { return userTempPath.c_str(); }
  setup::String expandEnvironment(const setup::String& text) override;
  std::vector<setup::String> knownFolders() override;
  setup::SystemVersion version() override { return systemVersion; }
  std::unique_ptr<setup::RegistryKey> openKey(setup::Hive hive, const setup::String& path) override;
  std::unique_ptr<setup::RegistryKey> createKey(setup::Hive hive, const setup::String& path) override;
  std::unique_ptr<setup::RegistryKey> openKeyForWriting(setup::Hive hive, const setup::String& path) override;
  bool deleteKey(setup::Hive hive, const setup::String& path) override;
  bool exists(const setup::String& path) override;
  bool createFolder(const setup::String& path) override;
  void writeFile(const setup::String& path, const unsigned char* data, std::size_t size) override;
  void writeFile(const setup::String& path, const unsigned char* data, std::size_t size,
                 const support::FileTime& writeTime) override;
  bool readVersion(const setup::String& path, setup::FileVersion& version) override;
  setup::String shortPath(const setup::String& path) override;
  setup::String longFullPath(const setup::String& path) override;
  bool replaceAtRestart(const setup::String& waiting, const setup::String& target) override;
  bool readTextFile(const setup::String& path, setup::String& text, std::size_t maxBytes) override;
  setup::WidePath widePath(const setup::String& path) override;
  setup::String ansiText(const setup::WidePath& path) override;
  std::vector<setup::FolderEntry> folderEntries(const setup::WidePath& folder) override;
  bool identityOf(const setup::String& path, setup::FileIdentity& identity) override;
  bool isLink(const setup::WidePath& path) override;
  bool removeLink(const setup::WidePath& path) override;
  bool deleteFile(const setup::WidePath& path) override;
  bool removeFolder(const setup::WidePath& path) override;
  bool openWithShell(const setup::String& file, const setup::String& parameters, const setup::String& folder,
                     setup::ProgramWait* wait) override;
  void closeWindowOfClass(const setup::String& windowClass) override;
  setup::ShortcutResult createShortcut(const setup::String& link, const setup::String& target,
                                       const setup::String& folder) override;
  void notifyAssociationsChanged() override { ++associationNotices; }
  void restartWindows() override { ++restarts; }

 private:
  std::vector<setup::FolderEntry> entriesOf(const std::string& resolvedFolder) const;
  std::map<std::string, std::uint64_t> fileIndexes_;  // by the upper-case resolved path
};

// The windows, scripted: what the user does in the wizard, when Cancel is
// pressed and what the user answers.
class FakeUi : public setup::InstallerUi {
 public:
  // The user's part in the wizard; returns whether the final button was
  // pressed. Unset: the final button is pressed at once.
  std::function<bool(setup::Wizard&)> wizardUser;
  int wizardsShown = 0;

  int cancelAfterFile = -1;    // press Cancel while this file (1-based) is written
  bool cancelPressed = false;  // pressed now, taken by the next takeCancelRequest
  bool answerExitYes = false;
  bool answerRestartYes = false;

  std::vector<std::string> texts;
  int barRange = -1;
  int steps = 0;
  bool progressOpen = false;
  bool progressClosed = false;
  int exitQuestions = 0;
  std::vector<std::string> dialogs;  // "restart", "finish"
  std::vector<std::string> errors;
  std::string title;

  bool showWizard(setup::Wizard& wizard) override;
  void openProgress(const setup::String& caption) override;
  void setProgressText(const setup::String& text) override { texts.push_back(text.c_str()); }
  void showProgressBar(int range) override { barRange = range; }
  void stepProgress() override { ++steps; }
  bool takeCancelRequest() override;
  bool confirmExit(const setup::String& caption) override;
  void closeProgress() override { progressClosed = true; }
  bool restartDialog(const setup::String& caption) override;
  void finishDialog(const setup::String& caption) override;
  void showError(const support::Exception& error) override { errors.push_back(error.message().c_str()); }
};
