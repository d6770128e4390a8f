#include "Registration.h"

#include "Folders.h"
#include "Texts.h"
#include "lib/Exception.h"
#include "setup/package/Messages.h"

namespace setup {

using OrvLib::Exception;

ShortcutChoices initialChoices(const Header& header)
{
    ShortcutChoices choices;
    choices.programsMenu = header.programsShortcut;
    choices.desktop = header.desktopShortcut;
    choices.startup = header.startupShortcut;
    return choices;
}

std::vector<String> createShortcuts(InstallSystem& system, const Header& header, const ShortcutChoices& choices,
                                    const String& destination)
{
    const struct {
        bool chosen;
        int folder;
    } places[] = {
        {choices.programsMenu, kProgramsFolder},
        {choices.desktop, kDesktopFolder},
        {choices.startup, kStartupFolder},
    };
    String target = String::format("%s\\%s", destination.c_str(), header.programFile.c_str());
    std::vector<String> shortcuts;
    for (const auto& place : places) {
        if (!place.chosen)
            continue;
        String folder = system.specialFolder(place.folder);
        if (folder.isEmpty())
            throw Exception(message::kNoPath);
        String link = String::format("%s\\%s.lnk", folder.c_str(), header.productName.c_str());
        ShortcutResult result = system.createShortcut(link, target, destination);
        if (result == ShortcutResult::Failed)
            throw Exception("Unable to create shortcut.");
        if (result == ShortcutResult::Created)
            shortcuts.push_back(link);
    }
    return shortcuts;
}

void writeUninstallRegistration(InstallSystem& system, const Header& header, const String& destination,
                                const std::vector<String>& shortcuts, const std::vector<String>& shared)
{
    createFolderPath(system, destination);
    String logPath = String::format("%s\\Uninst.log", destination.c_str());
    String log = uninstallLogText(header, shortcuts, shared);
    system.writeFile(logPath, reinterpret_cast<const unsigned char*>(log.c_str()), static_cast<std::size_t>(log.length()));

    String keyPath = String::format("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s",
                                    header.productName.c_str());
    std::unique_ptr<RegistryKey> key = system.createKey(Hive::LocalMachine, keyPath);
    if (!key)
        throw Exception("Unable to create registry key.");
    String command = String::format("%s\\PLUnInst.exe %s", windowsFolder(system).c_str(), logPath.c_str());
    if (!key->writeText("DisplayName", header.productName) || !key->writeText("UninstallString", command))
        throw Exception("Unable to save registry key.");
}

}  // namespace setup
