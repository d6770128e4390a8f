#include "InstallEngine.h"

#include "FileTypes.h"
#include "ProtectedFolders.h"
#include "Texts.h"
#include "support/Exception.h"
#include "setup/package/Messages.h"

namespace setup {

using support::Exception;

namespace {

constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr std::int32_t kTextValue = 1;
// A registration takes a moment; one still running after this long is left
// to finish by itself, as the installation goes on.
constexpr unsigned kRegistrationWaitLimit = 60000;
// wininit.ini holds a few lines for the next start; anything near this size
// is not one setup should read into memory.
constexpr std::size_t kLongestWininit = 4u << 20;

// Shows "Uncompressing data..." before the file data block is inflated.
class ProgressStages : public ReadStages {
 public:
  explicit ProgressStages(InstallerUi& ui) : ui_(ui) {}
  void uncompressingData() override { ui_.setProgressText(message::kUncompressingData); }

 private:
  InstallerUi& ui_;
};

// Writes the values of a registry list into its hive. Items of a key that
// cannot be created, and values that cannot be set, are passed over.
class RegistryWriter : public ListItems {
 public:
  RegistryWriter(InstallSystem& system, Hive hive, const String& destination)
      : system_(system), hive_(hive), destination_(destination) {}

  void registryKey(const String& path) override { key_ = system_.createKey(hive_, path); }

  void registryValue(std::int32_t type, const String& text) override {
    int equals = text.isEmpty() ? -1 : text.find("=");
    if (!key_ || equals < 0) return;
    String name = text.mid(0, equals);
    String data(text.c_str() + equals + 1);
    data.replace(kDestinationMark, destination_);
    if (type == kTextValue)
      key_->writeText(name, data);
    else
      key_->writeNumber(name, decimalValue(data), type);
  }

 private:
  InstallSystem& system_;
  Hive hive_;
  const String& destination_;
  std::unique_ptr<RegistryKey> key_;
};

class FileTypeRegistrar : public ListItems {
 public:
  FileTypeRegistrar(InstallSystem& system, const String& destination,
                    std::vector<RegisteredFileType>& registered)
      : system_(system), destination_(destination), registered_(registered) {}

  void association(const Association& association) override {
    changed_ = registerFileType(system_, association, destination_) || changed_;
    registered_.push_back(registeredAs(association));
  }

  bool changed() const { return changed_; }

 private:
  InstallSystem& system_;
  const String& destination_;
  std::vector<RegisteredFileType>& registered_;
  bool changed_ = false;
};

// The run list's programs are waited for however long they take.
class UntilItEnds : public ProgramWait {
 public:
  bool keepWaiting(unsigned) override { return true; }
};

// The registration program is waited for within its limit, and no longer
// once Cancel is pressed, so that the question comes without delay.
class RegistrationWait : public ProgramWait {
 public:
  explicit RegistrationWait(InstallerUi& ui) : ui_(ui) {}

  bool keepWaiting(unsigned waitedMilliseconds) override {
    cancelRequested_ = ui_.takeCancelRequest() || cancelRequested_;
    return !cancelRequested_ && waitedMilliseconds < kRegistrationWaitLimit;
  }

  bool cancelRequested() const { return cancelRequested_; }

 private:
  InstallerUi& ui_;
  bool cancelRequested_ = false;
};

// Starts the run list's programs one after the other, each waited for.
class ProgramRunner : public ListItems {
 public:
  ProgramRunner(InstallSystem& system, const String& temporary) : system_(system), temporary_(temporary) {
    SystemVersion version = system_.version();
    windows2000OrLater_ = version.ntPlatform && version.major >= 5;
  }

  void runEntry(const RunEntry& entry) override {
    if (entry.onlyBeforeWindows2000 && windows2000OrLater_) return;
    String file = entry.file;
    file.replace(kTempMark, temporary_);
    UntilItEnds wait;
    system_.openWithShell(file, entry.parameters, String(), &wait);
  }

 private:
  InstallSystem& system_;
  const String& temporary_;
  bool windows2000OrLater_ = false;
};

// MAX_PATH less its NUL: Windows' file calls take no longer path.
constexpr int kLongestFilePath = 259;
constexpr const char* kLogName = "\\Uninst.log";

bool contains(const std::vector<String>& paths, const String& path) {
  for (const String& each : paths) {
    if (isSameName(each, path)) return true;
  }
  return false;
}

bool olderThan(const FileVersion& existing, const FileVersion& entry) {
  const std::uint32_t have[] = {existing.major, existing.minor, existing.build, existing.revision};
  const std::uint32_t want[] = {entry.major, entry.minor, entry.build, entry.revision};
  for (int field = 0; field < 4; ++field) {
    if (have[field] != want[field]) return have[field] < want[field];
  }
  return false;
}

}  // namespace

InstallEngine::InstallEngine(InstallSystem& system, InstallerUi& ui, const Header& header,
                             const String& destination)
    : system_(system), ui_(ui), header_(header), folders_(system, destination), title_(windowTitle(header)) {}

InstallOutcome InstallEngine::install(PackageReader& reader) {
  ui_.openProgress(title_);
  ui_.setProgressText(message::kReadingData);
  ProgressStages stages(ui_);
  PackageBody body = reader.readBody(&stages);
  // Every folder the installation uses is found before the first file is
  // written: a folder the system cannot name must not end it halfway.
  folders_.windows();
  folders_.temporary();
  for (const FileEntry& entry : body.files) {
    folders_.base(entry.destinationType);
    if (entry.selfRegister) folders_.system();
  }
  checkPathLengths(body);

  clearTemporaryFolder();
  writeUninstaller(body.uninstaller);
  if (!body.files.empty() && !writeFiles(body)) {
    outcome_.cancelled = true;
    ui_.closeProgress();
    return outcome_;
  }
  body.fileData = Bytes();  // the files are written: their contents are no longer needed

  installLists(reader);
  deleteFolderTree(system_, folders_.temporary());
  ui_.closeProgress();
  return outcome_;
}

// A destination too long for the package's longest path would end the
// installation halfway, with files written that no log names: it is
// refused before anything is written, with the longest it may be.
void InstallEngine::checkPathLengths(const PackageBody& body) {
  int longestBelow = static_cast<int>(String(kLogName).length());
  for (const FileEntry& entry : body.files) {
    if (entry.destinationType != static_cast<std::int32_t>(DestinationType::Destination)) continue;
    int below = 1 + entry.subFolder.length() + entry.name.length() + (entry.replaceAtRestart ? 4 : 0);
    if (below > longestBelow) longestBelow = below;
  }
  const String& destination = folders_.destination();
  if (destination.length() + longestBelow <= kLongestFilePath) return;
  throw Exception(String::format(message::kDestinationTooLongForFiles, destination.c_str(), longestBelow,
                                 kLongestFilePath, kLongestFilePath - longestBelow));
}

// The temporary folder is this run's own: one left by an earlier run is
// removed before files are put into it or programs started from it. A link
// in its place, which would lead the files and programs anywhere, that
// cannot be removed ends the installation.
void InstallEngine::clearTemporaryFolder() {
  const String& temporary = folders_.temporary();
  WidePath wideTemporary = system_.widePath(temporary);
  if (system_.exists(temporary) || system_.isLink(wideTemporary)) deleteFolderTree(system_, temporary);
  if (system_.isLink(wideTemporary)) throw Exception(message::kCannotCreateFolder);
}

void InstallEngine::writeUninstaller(const Bytes& program) {
  String path = folders_.windows() + "\\PLUnInst.exe";
  system_.writeFile(path, program.data(), program.size());
}

bool InstallEngine::writeFiles(const PackageBody& body) {
  ui_.setProgressText(message::kWritingFiles);
  ui_.showProgressBar(static_cast<int>(body.files.size()));
  const unsigned char* data = body.fileData.data();
  for (const FileEntry& entry : body.files) {
    installFile(entry, data);
    data += entry.size;
    ui_.stepProgress();
    // Cancel is answered between files, never in the middle of one.
    bool cancelRequested = ui_.takeCancelRequest() || cancelNoted_;
    cancelNoted_ = false;
    if (cancelRequested && ui_.confirmExit(title_)) return false;
  }
  return true;
}

void InstallEngine::installFile(const FileEntry& entry, const unsigned char* data) {
  String folder = folders_.base(entry.destinationType) + "\\" + entry.subFolder;
  // Files of one folder follow each other in the table: check the folder
  // path once for them.
  if (folder != lastFolder_) {
    createFolderPath(system_, folder);
    lastFolder_ = folder;
  }
  String target = folder + entry.name;
  refuseLink(system_, target);
  bool existed = system_.exists(target);
  if (existed && entry.versionCheck && isCurrent(entry, target)) return;

  String written = writeOrSetAside(entry, target, data);
  if (entry.destinationType == static_cast<std::int32_t>(DestinationType::Destination)) {
    recordInstalled(entry.subFolder + entry.name);
    if (written != target) recordInstalled(entry.subFolder + entry.name + ".new");
  }
  if (written != target) scheduleReplacement(target, written);
  if (entry.selfRegister) registerComponent(target);
  if (entry.shared) countSharedUse(target, existed);
}

// An existing file without version information counts as older: the
// package's own version is the one known to work with the product.
bool InstallEngine::isCurrent(const FileEntry& entry, const String& target) {
  FileVersion existing;
  return system_.readVersion(target, existing) && !olderThan(existing, entry.version);
}

String InstallEngine::writeOrSetAside(const FileEntry& entry, const String& target,
                                      const unsigned char* data) {
  try {
    system_.writeFile(target, data, static_cast<std::size_t>(entry.size), entry.time);
    return target;
  } catch (const Exception&) {
    if (!entry.replaceAtRestart) throw;
  }
  outcome_.restartNeeded = true;
  String waiting = target + ".new";
  system_.writeFile(waiting, data, static_cast<std::size_t>(entry.size), entry.time);
  return waiting;
}

// On NT one replacing move is scheduled rather than a deletion of the
// target followed by a move: a deletion left scheduled after the move was
// refused would lose the component at the restart. On older systems both
// lines go into wininit.ini in one write.
void InstallEngine::scheduleReplacement(const String& target, const String& waiting) {
  if (system_.version().ntPlatform) {
    if (!system_.replaceAtRestart(waiting, target)) throw Exception(message::kRestartScheduleFailed);
    return;
  }
  String wininitPath = folders_.windows() + "\\wininit.ini";
  String wininit;
  system_.readTextFile(wininitPath, wininit, kLongestWininit);
  String shortTarget = system_.shortPath(target);
  wininit = withRenameLines(wininit, {{"NUL", shortTarget}, {shortTarget, system_.shortPath(waiting)}});
  system_.writeFile(wininitPath, reinterpret_cast<const unsigned char*>(wininit.c_str()),
                    static_cast<std::size_t>(wininit.length()));
}

// The registration program is waited for, so the component is registered
// before anything that might use it runs, and before a restart; a Cancel
// pressed meanwhile is answered after this file, as for any file.
void InstallEngine::registerComponent(const String& target) {
  String program = folders_.system() + "\\RegSvr32.exe";
  String parameters = quotedPath(system_.shortPath(target)) + " /s";
  RegistrationWait wait(ui_);
  bool started = system_.openWithShell(program, parameters, String(), &wait);
  cancelNoted_ = wait.cancelRequested() || cancelNoted_;
  if (!started) throw Exception(message::kCannotRegisterFile);
}

void InstallEngine::recordInstalled(const String& relativePath) {
  if (!contains(outcome_.installedFiles, relativePath)) outcome_.installedFiles.push_back(relativePath);
}

// A package naming one component twice is one use of it: the log names it
// once, and the uninstaller lowers its count once.
void InstallEngine::countSharedUse(const String& target, bool existed) {
  if (contains(counted_, target)) return;
  counted_.push_back(target);
  std::unique_ptr<RegistryKey> key = system_.createKey(Hive::LocalMachine, kSharedDllsKey);
  if (!key) throw Exception(message::kCannotOpenKey);
  std::uint32_t count = 1;
  if (existed) {
    std::uint32_t old = 0;
    count = key->readNumber(target, old) && old != 0 ? old + 1 : 2;
  }
  if (!key->writeNumber(target, count, 4)) throw Exception(message::kCannotSaveKey);
  outcome_.sharedList.push_back(target);
}

// The lists were checked with the rest of the package; they are read again
// here, item by item, and carried out as they come.
void InstallEngine::installLists(PackageReader& reader) {
  reader.returnToLists();
  RegistryWriter userValues(system_, Hive::CurrentUser, folders_.destination());
  reader.readRegistryList(userValues);
  RegistryWriter machineValues(system_, Hive::LocalMachine, folders_.destination());
  reader.readRegistryList(machineValues);
  FileTypeRegistrar fileTypes(system_, folders_.destination(), outcome_.fileTypes);
  reader.readAssociations(fileTypes);
  if (fileTypes.changed()) system_.notifyAssociationsChanged();
  ProgramRunner programs(system_, folders_.temporary());
  reader.readRunList(programs);
  reader.readEnd();
}

}  // namespace setup
