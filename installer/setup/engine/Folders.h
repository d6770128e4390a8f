#pragma once

#include "InstallSystem.h"

// The base folders files are installed into, looked up once per run.
namespace setup {

// A text value of the machine's "Software\Microsoft\Windows\CurrentVersion"
// key; "" when it cannot be read.
String machineText(InstallSystem& system, const char* name);

// "ProgramFilesPath" with its variables expanded, else "ProgramFilesDir"
// as it is, else the usual folder name.
String programFilesFolder(InstallSystem& system);

// The Windows and system folders, and the user's temp path followed by
// "pl_temp". A folder the system cannot name is "Unable to determine path.":
// an empty one would make every path built on it relative.
String windowsFolder(InstallSystem& system);
String systemFolder(InstallSystem& system);
String temporaryFolder(InstallSystem& system);

// Creates every missing folder of path; "Unable to create directory.". An
// existing folder on the way that is a link is refused, naming it.
void createFolderPath(InstallSystem& system, const String& path);

// Refuses, naming it, a path that is a link.
void refuseLink(InstallSystem& system, const String& path);

// Deletes a folder with everything in it, names beginning with a dot
// included; false when anything could not be deleted, though the walk goes
// on. Links are removed as links, the folder itself included: what they
// point to is not the installation's. A folder found to be a link at any
// step, from the drive down, even one swapped for a link while the walk
// runs, is never walked or deleted through.
bool deleteFolderTree(InstallSystem& system, const String& path);

// The same walk, but the folder keeps the file named keptName (found in
// either case) and stays; false when anything else could not be deleted.
bool emptyFolderExcept(InstallSystem& system, const String& path, const String& keptName);

// The files an uninstall log records, relative to the folder holding it:
// each deleted (a link as a link), never through a link on the way from
// the drive down; a file already gone is fine. false when one could not be
// deleted.
bool deleteRecordedFiles(InstallSystem& system, const String& folder, const std::vector<String>& files);

// Removes the folders of those files that are left empty, deepest first,
// then the folder itself when empty; never through a link.
void removeEmptiedFolders(InstallSystem& system, const String& folder, const std::vector<String>& files);

// What the folder still holds, relative to it: files and links, and the
// files of its sub-folders (not walked through links).
std::vector<String> remainingEntries(InstallSystem& system, const String& folder);

class Folders {
 public:
  Folders(InstallSystem& system, const String& destination) : system_(system), destination_(destination) {}

  // The folder of a destination type, looked up the first time it is
  // asked for; a folder the system cannot name is "Unable to determine
  // path.", a type outside the table "Unknown destination type.".
  const String& base(std::int32_t destinationType);

  const String& windows() { return base(static_cast<std::int32_t>(DestinationType::Windows)); }
  const String& system() { return base(static_cast<std::int32_t>(DestinationType::System)); }
  const String& temporary() { return base(static_cast<std::int32_t>(DestinationType::Temporary)); }
  const String& destination() const { return destination_; }

 private:
  static constexpr int kDestinationTypes = 7;

  String lookUp(std::int32_t destinationType);

  InstallSystem& system_;
  String destination_;
  String bases_[kDestinationTypes];
  bool known_[kDestinationTypes] = {};
};

}  // namespace setup
