#include "Registration.h"

#include "Folders.h"
#include "Texts.h"
#include "support/Exception.h"
#include "setup/package/Messages.h"

namespace setup {

using support::Exception;

ShortcutChoices initialChoices(const Header& header) {
  ShortcutChoices choices;
  choices.programsMenu = header.programsShortcut;
  choices.desktop = header.desktopShortcut;
  choices.startup = header.startupShortcut;
  return choices;
}

std::vector<String> createShortcuts(InstallSystem& system, const Header& header,
                                    const ShortcutChoices& choices, const String& destination) {
  const bool chosen[] = {choices.programsMenu, choices.desktop, choices.startup};
  static_assert(sizeof chosen / sizeof chosen[0] == sizeof kShortcutFolders / sizeof kShortcutFolders[0],
                "one choice for each shortcut folder");
  String target = String::format("%s\\%s", destination.c_str(), header.programFile.c_str());
  std::vector<String> shortcuts;
  for (std::size_t place = 0; place < sizeof chosen / sizeof chosen[0]; ++place) {
    if (!chosen[place]) continue;
    String folder = system.specialFolder(kShortcutFolders[place]);
    if (folder.isEmpty()) throw Exception(message::kNoPath);
    String link = String::format("%s\\%s.lnk", folder.c_str(), header.productName.c_str());
    ShortcutResult result = system.createShortcut(link, target, destination);
    if (result == ShortcutResult::Failed) throw Exception(message::kCannotCreateShortcut);
    if (result == ShortcutResult::Created) shortcuts.push_back(link);
  }
  return shortcuts;
}

void writeUninstallRegistration(InstallSystem& system, const Header& header, const String& destination,
                                const std::vector<String>& shortcuts, const std::vector<String>& shared,
                                const std::vector<RegisteredFileType>& fileTypes,
                                const std::vector<String>& installedFiles) {
  createFolderPath(system, destination);
  String logPath = String::format("%s\\Uninst.log", destination.c_str());
  String log = uninstallLogText(header, shortcuts, shared, fileTypes, installedFiles);
  system.writeFile(logPath, reinterpret_cast<const unsigned char*>(log.c_str()),
                   static_cast<std::size_t>(log.length()));

  String keyPath = String::format("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s",
                                  header.productName.c_str());
  std::unique_ptr<RegistryKey> key = system.createKey(Hive::LocalMachine, keyPath);
  if (!key) throw Exception(message::kCannotCreateKey);
  String command = String::format("%s\\PLUnInst.exe %s", windowsFolder(system).c_str(), logPath.c_str());
  if (!key->writeText("DisplayName", header.productName) || !key->writeText("UninstallString", command))
    throw Exception(message::kCannotSaveKey);
}

}  // namespace setup
