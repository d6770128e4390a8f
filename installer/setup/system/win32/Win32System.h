#pragma once

#include "setup/engine/InstallSystem.h"

namespace setup {

// The installation's system calls on Win32.
class Win32System : public InstallSystem {
 public:
  void startSession() override;
  void endSession() override;

  String windowsFolder() override;
  String systemFolder() override;
  String specialFolder(int folder) override;
  String tempPath() override;
  String expandEnvironment(const String& text) override;
  std::vector<String> knownFolders() override;
  SystemVersion version() override;

  std::unique_ptr<RegistryKey> openKey(Hive hive, const String& path) override;
  std::unique_ptr<RegistryKey> createKey(Hive hive, const String& path) override;
  std::unique_ptr<RegistryKey> openKeyForWriting(Hive hive, const String& path) override;
  bool deleteKey(Hive hive, const String& path) override;

  bool exists(const String& path) override;
  bool createFolder(const String& path) override;
  void writeFile(const String& path, const unsigned char* data, std::size_t size) override;
  void writeFile(const String& path, const unsigned char* data, std::size_t size,
                 const support::FileTime& writeTime) override;
  bool readVersion(const String& path, FileVersion& version) override;
  String shortPath(const String& path) override;
  String longFullPath(const String& path) override;
  bool replaceAtRestart(const String& waiting, const String& target) override;
  bool readTextFile(const String& path, String& text, std::size_t maxBytes) override;
  WidePath widePath(const String& path) override;
  String ansiText(const WidePath& path) override;
  std::vector<FolderEntry> folderEntries(const WidePath& folder) override;
  bool identityOf(const String& path, FileIdentity& identity) override;
  bool isLink(const WidePath& path) override;
  bool removeLink(const WidePath& path) override;
  bool deleteFile(const WidePath& path) override;
  bool removeFolder(const WidePath& path) override;

  bool openWithShell(const String& file, const String& parameters, const String& folder,
                     ProgramWait* wait) override;
  void closeWindowOfClass(const String& windowClass) override;
  ShortcutResult createShortcut(const String& link, const String& target, const String& folder) override;
  void notifyAssociationsChanged() override;
  void restartWindows() override;

 private:
  bool comStarted_ = false;
};

}  // namespace setup
