#pragma once

#include "Folders.h"
#include "InstallSystem.h"
#include "InstallerUi.h"
#include "Texts.h"
#include "setup/package/PackageReader.h"

#include <vector>

namespace setup {

// What the installation leaves for the closing steps.
struct InstallOutcome {
  bool cancelled = false;      // the user answered Yes to the Cancel question
  bool restartNeeded = false;  // a file waits beside its target for the restart
  std::vector<String> sharedList;
  std::vector<RegisteredFileType> fileTypes;  // the package's, in its order
  // Written into the destination folder, relative to it, each once.
  std::vector<String> installedFiles;
};

// Reads the package from the uninstaller block on and carries it out:
// uninstaller, files, registry lists, file types, run list, temporary folder.
// The whole package is read and checked, and every folder it needs is
// found, before anything is written, so a damaged or unsafe package leaves
// the system as it was.
class InstallEngine {
 public:
  InstallEngine(InstallSystem& system, InstallerUi& ui, const Header& header, const String& destination);

  InstallOutcome install(PackageReader& reader);

 private:
  void clearTemporaryFolder();
  void writeUninstaller(const Bytes& program);
  // false when the user cancelled.
  bool writeFiles(const PackageBody& body);
  void installFile(const FileEntry& entry, const unsigned char* data);
  bool isCurrent(const FileEntry& entry, const String& target);
  String writeOrSetAside(const FileEntry& entry, const String& target, const unsigned char* data);
  void scheduleReplacement(const String& target, const String& waiting);
  void registerComponent(const String& target);
  void countSharedUse(const String& target, bool existed);
  void checkPathLengths(const PackageBody& body);
  void recordInstalled(const String& relativePath);
  void installLists(PackageReader& reader);

  InstallSystem& system_;
  InstallerUi& ui_;
  const Header& header_;
  Folders folders_;
  String title_;
  String lastFolder_;         // the folder path made sure of for the previous file
  bool cancelNoted_ = false;  // Cancel pressed while a registration was waited for
  InstallOutcome outcome_;
  std::vector<String> counted_;  // the shared components counted by this run
};

}  // namespace setup
