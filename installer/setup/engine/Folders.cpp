#include "Folders.h"

#include "ProtectedFolders.h"
#include "Texts.h"
#include "support/Exception.h"
#include "setup/package/Messages.h"

namespace setup {

using support::Exception;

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
  if (!key || !key->readText(name, value, support::kBoundedTextLength + 1)) return String();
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

namespace {

// A drive ("C:") or a network share ("\\\\server\\share"): the system's, and
// not a folder that may be a link.
bool isRootComponent(const String& prefix) {
  return (prefix.length() == 2 && prefix[1] == ':') || (prefix.length() >= 2 && prefix[0] == '\\');
}

}  // namespace

void refuseLink(InstallSystem& system, const String& path) {
  if (system.isLink(system.widePath(path)))
    throw Exception(String::format(message::kWritesThroughLink, path.c_str()));
}

// Setup runs as administrator and writes where any user may have made a
// folder (below "C:\\"): a link there would take its files anywhere, so
// every existing folder on the way is checked before anything is made.
void createFolderPath(InstallSystem& system, const String& path) {
  for (const String& folder : folderPathPrefixes(path)) {
    if (isRootComponent(folder)) continue;
    refuseLink(system, folder);
    if (!system.exists(folder) && !system.createFolder(folder)) throw Exception(message::kCannotCreateFolder);
  }
}

namespace {

bool isSelfOrParent(const WidePath& name) { return name == u"." || name == u".."; }

char16_t lowerCase(char16_t character) {
  return character >= u'A' && character <= u'Z' ? static_cast<char16_t>(character - u'A' + u'a') : character;
}

// File names as Windows compares them: letters in either case.
bool sameName(const WidePath& left, const WidePath& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t index = 0; index < left.size(); ++index) {
    if (lowerCase(left[index]) != lowerCase(right[index])) return false;
  }
  return true;
}

// The folders above a path, from the first below the drive down: a link
// on any of them would take a walk below elsewhere. None for a path that is
// not a full path of plain names.
std::vector<WidePath> foldersAbove(InstallSystem& system, const String& path) {
  std::vector<WidePath> above;
  String plain = plainFolderPath(path);
  if (plain.isEmpty()) return above;
  for (String folder = parentFolder(plain); folder.length() > 3; folder = parentFolder(folder))
    above.insert(above.begin(), system.widePath(folder));
  return above;
}

bool isPlainWay(InstallSystem& system, const std::vector<WidePath>& way) {
  for (const WidePath& folder : way) {
    if (system.isLink(folder)) return false;
  }
  return true;
}

// Deletes a folder tree by path names. Another program may swap any folder
// on the way for a link (a junction) while the walk runs, and a path
// through that link would reach outside the tree; so before every step the
// walk checks each folder from the drive down to where it works, and never
// deletes through a link. A folder that has become a link is removed as a
// link, never walked. Names are the file system's own (wide), so a name
// the ANSI code page cannot spell is deleted like any other.
class FolderWalk {
 public:
  FolderWalk(InstallSystem& system, const String& folder)
      : system_(system), way_(foldersAbove(system, folder)) {}

  // Everything in folder but a file named keptName; the folder itself
  // too when nothing was kept.
  bool deleteTree(const WidePath& folder, const WidePath& keptName) {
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
  bool leaveLink(Way way, const WidePath& keptName) {
    if (way != Way::ThisFolderIsALink) return false;
    return !keptName.empty() || system_.removeLink(way_.back());
  }

  bool deleteWithin(const WidePath& keptName) {
    Way way = checkWay();
    if (way != Way::Plain) return leaveLink(way, keptName);
    const WidePath folder = way_.back();
    bool deleted = true;
    bool kept = false;
    for (const FolderEntry& entry : system_.folderEntries(folder)) {
      if (isSelfOrParent(entry.name)) continue;
      if (!entry.folder && !keptName.empty() && sameName(entry.name, keptName)) {
        kept = true;
        continue;
      }
      way = checkWay();
      if (way != Way::Plain) return leaveLink(way, keptName);
      WidePath entryPath = folder + u"\\" + entry.name;
      if (entry.link)
        deleted = system_.removeLink(entryPath) && deleted;
      else if (entry.folder)
        deleted = deleteTree(entryPath, WidePath()) && deleted;
      else
        deleted = system_.deleteFile(entryPath) && deleted;
    }
    if (kept) return deleted;
    way = checkWay();
    if (way != Way::Plain) return leaveLink(way, keptName);
    return system_.removeFolder(folder) && deleted;
  }

  InstallSystem& system_;
  std::vector<WidePath> way_;  // from the drive down to the folder the walk works in
};

// The way from the drive down to a recorded file's folder, the folder
// holding the record first among its own: the file's path is the last.
std::vector<WidePath> wayTo(InstallSystem& system, const String& folder, const String& relativePath) {
  std::vector<WidePath> way = foldersAbove(system, folder);
  WidePath path = system.widePath(folder);
  way.push_back(path);
  WidePath relative = system.widePath(relativePath);
  std::size_t start = 0;
  for (std::size_t at = 0; at <= relative.size(); ++at) {
    if (at < relative.size() && relative[at] != u'\\') continue;
    path += u"\\" + relative.substr(start, at - start);
    way.push_back(path);
    start = at + 1;
  }
  return way;
}

void listRemaining(InstallSystem& system, const WidePath& folder, const WidePath& shownAs,
                   std::vector<String>& remaining) {
  for (const FolderEntry& entry : system.folderEntries(folder)) {
    if (isSelfOrParent(entry.name)) continue;
    WidePath shown = shownAs.empty() ? entry.name : shownAs + u"\\" + entry.name;
    std::size_t before = remaining.size();
    if (entry.folder && !entry.link) listRemaining(system, folder + u"\\" + entry.name, shown, remaining);
    if (remaining.size() == before)
      remaining.push_back(system.ansiText(entry.folder ? shown + u"\\" : shown));
  }
}

}  // namespace

bool deleteFolderTree(InstallSystem& system, const String& path) {
  return FolderWalk(system, path).deleteTree(system.widePath(path), WidePath());
}

bool emptyFolderExcept(InstallSystem& system, const String& path, const String& keptName) {
  return FolderWalk(system, path).deleteTree(system.widePath(path), system.widePath(keptName));
}

bool deleteRecordedFiles(InstallSystem& system, const String& folder, const std::vector<String>& files) {
  bool deleted = true;
  for (const String& file : files) {
    std::vector<WidePath> way = wayTo(system, folder, file);
    WidePath path = way.back();
    way.pop_back();
    if (!isPlainWay(system, way)) continue;  // what a link leads to is not the installation's
    if (system.isLink(path))
      deleted = system.removeLink(path) && deleted;
    else if (system.exists(folder + "\\" + file))
      deleted = system.deleteFile(path) && deleted;
  }
  return deleted;
}

void removeEmptiedFolders(InstallSystem& system, const String& folder, const std::vector<String>& files) {
  std::vector<std::vector<WidePath>> ways;
  std::size_t deepest = 0;
  for (const String& file : files) {
    ways.push_back(wayTo(system, folder, file));
    ways.back().pop_back();  // the file itself
    deepest = ways.back().size() > deepest ? ways.back().size() : deepest;
  }
  const std::size_t folderDepth = foldersAbove(system, folder).size() + 1;
  // Deepest first, so a folder is empty by the time its turn comes; one
  // that is not empty simply stays.
  for (std::size_t depth = deepest; depth > folderDepth; --depth) {
    for (const std::vector<WidePath>& way : ways) {
      if (way.size() < depth) continue;
      std::vector<WidePath> above(way.begin(), way.begin() + static_cast<std::ptrdiff_t>(depth));
      if (isPlainWay(system, above)) system.removeFolder(above.back());
    }
  }
  std::vector<WidePath> way = foldersAbove(system, folder);
  way.push_back(system.widePath(folder));
  if (isPlainWay(system, way)) system.removeFolder(way.back());
}

std::vector<String> remainingEntries(InstallSystem& system, const String& folder) {
  std::vector<String> remaining;
  std::vector<WidePath> way = foldersAbove(system, folder);
  way.push_back(system.widePath(folder));
  if (isPlainWay(system, way)) listRemaining(system, way.back(), WidePath(), remaining);
  return remaining;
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
