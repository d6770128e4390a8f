#include "Folders.h"

#include "Texts.h"
#include "lib/Exception.h"
#include "setup/package/Messages.h"

namespace setup {

using OrvLib::Exception;

namespace {

constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

String resolved(const String& folder) {
  if (folder.isEmpty()) throw Exception(message::kNoPath);
  return folder;
}

}  // namespace

String machineText(InstallSystem& system, const char* name) {
  std::unique_ptr<RegistryKey> key = system.openKey(Hive::LocalMachine, kCurrentVersionKey);
  String value;
  if (!key || !key->readText(name, value, OrvLib::kBoundedTextLength + 1)) return String();
  return value;
}

String programFilesFolder(InstallSystem& system) {
  String path = machineText(system, "ProgramFilesPath");
  if (!path.isEmpty()) return system.expandEnvironment(path);
  String folder = machineText(system, "ProgramFilesDir");
  return folder.isEmpty() ? String(kProgramFilesFallback) : folder;
}

String windowsFolder(InstallSystem& system) { return resolved(system.windowsFolder()); }

String systemFolder(InstallSystem& system) { return resolved(system.systemFolder()); }

String temporaryFolder(InstallSystem& system) { return resolved(system.tempPath()) + "pl_temp"; }

void createFolderPath(InstallSystem& system, const String& path) {
  for (const String& folder : folderPathPrefixes(path)) {
    if (!system.exists(folder) && !system.createFolder(folder)) throw Exception(message::kCannotCreateFolder);
  }
}

namespace {

bool isSelfOrParent(const String& name) { return name == "." || name == ".."; }

char lowerCase(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// File names as Windows compares them: letters in either case.
bool sameName(const String& left, const String& right) {
  if (left.length() != right.length()) return false;
  for (int index = 0; index < left.length(); ++index) {
    if (lowerCase(left[index]) != lowerCase(right[index])) return false;
  }
  return true;
}

// Deletes a folder tree by path names. Another program may swap any folder
// on the way for a link (a junction) while the walk runs, and a path
// through that link would reach outside the tree; so before every step the
// walk checks each folder from where it started down to where it works,
// and never deletes through a link. A folder that has become a link is
// removed as a link, never walked.
class FolderWalk {
 public:
  explicit FolderWalk(InstallSystem& system) : system_(system) {}

  // Everything in folder but a file named keptName; the folder itself
  // too when nothing was kept.
  bool deleteTree(const String& folder, const String& keptName) {
    way_.push_back(folder);
    bool deleted = deleteWithin(keptName);
    way_.pop_back();
    return deleted;
  }

 private:
  enum class Way { Plain, ThisFolderIsALink, OuterFolderIsALink };

  Way checkWay() const {
    for (std::size_t depth = 0; depth < way_.size(); ++depth) {
      if (system_.isLink(way_[depth]))
        return depth + 1 == way_.size() ? Way::ThisFolderIsALink : Way::OuterFolderIsALink;
    }
    return Way::Plain;
  }

  // Stops the walk in a folder reached through a link; the folder that
  // became the link is removed by its own level of the walk, unless that
  // folder is to stay: then it goes as a link with the folder's last step.
  bool leaveLink(Way way, const String& keptName) {
    if (way != Way::ThisFolderIsALink) return false;
    return !keptName.isEmpty() || system_.removeLink(way_.back());
  }

  bool deleteWithin(const String& keptName) {
    Way way = checkWay();
    if (way != Way::Plain) return leaveLink(way, keptName);
    const String folder = way_.back();
    bool deleted = true;
    bool kept = false;
    for (const FolderEntry& entry : system_.folderEntries(folder)) {
      if (isSelfOrParent(entry.name)) continue;
      if (!entry.folder && !keptName.isEmpty() && sameName(entry.name, keptName)) {
        kept = true;
        continue;
      }
      way = checkWay();
      if (way != Way::Plain) return leaveLink(way, keptName);
      String entryPath = folder + "\\" + entry.name;
      if (entry.link)
        deleted = system_.removeLink(entryPath) && deleted;
      else if (entry.folder)
        deleted = deleteTree(entryPath, String()) && deleted;
      else
        deleted = system_.deleteFile(entryPath) && deleted;
    }
    if (kept) return deleted;
    way = checkWay();
    if (way != Way::Plain) return leaveLink(way, keptName);
    return system_.removeFolder(folder) && deleted;
  }

  InstallSystem& system_;
  std::vector<String> way_;  // from the folder the walk started in down to the one it works in
};

}  // namespace

bool deleteFolderTree(InstallSystem& system, const String& path) {
  return FolderWalk(system).deleteTree(path, String());
}

bool emptyFolderExcept(InstallSystem& system, const String& path, const String& keptName) {
  return FolderWalk(system).deleteTree(path, keptName);
}

const String& Folders::base(std::int32_t destinationType) {
  if (destinationType < 0 || destinationType >= kDestinationTypes)
    throw Exception(message::kUnknownDestination);
  if (!known_[destinationType]) {
    bases_[destinationType] = lookUp(destinationType);
    known_[destinationType] = true;
  }
  return bases_[destinationType];
}

String Folders::lookUp(std::int32_t destinationType) {
  switch (static_cast<DestinationType>(destinationType)) {
    case DestinationType::Destination:
      return destination_;
    case DestinationType::Windows:
      return windowsFolder(system_);
    case DestinationType::System:
      return systemFolder(system_);
    case DestinationType::Fonts:
      return resolved(system_.specialFolder(kFontsFolder));
    case DestinationType::ProgramFiles:
      return programFilesFolder(system_);
    case DestinationType::CommonFiles:
      return resolved(machineText(system_, "CommonFilesDir"));
    case DestinationType::Temporary:
      return temporaryFolder(system_);
  }
  throw Exception(message::kUnknownDestination);
}

}  // namespace setup
