#include "Uninstaller.h"

#include "setup/engine/Folders.h"
#include "setup/engine/ProtectedFolders.h"
#include "setup/package/NameRules.h"

#include <new>

namespace uninstaller {

using OrvLib::Exception;
using setup::Hive;
using setup::InstallSystem;
using setup::RegistryKey;

namespace {

constexpr const char* kSharedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s";

char lowered(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

String withoutTrailingSeparators(const String& path)
{
    int length = path.length();
    while (length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/'))
        --length;
    return String(path.c_str(), length);
}

// Paths compared as Windows compares them: letters in either case, "/" as
// "\", trailing separators ignored.
String comparable(const String& path)
{
    String trimmed = withoutTrailingSeparators(path);
    String result;
    for (int index = 0; index < trimmed.length(); ++index)
        result += trimmed[index] == '/' ? '\\' : lowered(trimmed[index]);
    return result;
}

// Whether inner is outer or lies below it.
bool isWithin(const String& inner, const String& outer)
{
    String in = comparable(inner);
    String out = comparable(outer);
    if (out.isEmpty() || in.length() < out.length())
        return false;
    for (int index = 0; index < out.length(); ++index) {
        if (in[index] != out[index])
            return false;
    }
    return in.length() == out.length() || in[out.length()] == '\\';
}

// Length of the root part: "C:\" (3) or "\\server\share\" (up to the
// backslash behind the share); 0 for a path that is not absolute.
int rootLength(const String& path)
{
    if (path.length() >= 3 && lowered(path[0]) >= 'a' && lowered(path[0]) <= 'z' && path[1] == ':' &&
        path[2] == '\\')
        return 3;
    if (path.length() < 2 || path[0] != '\\' || path[1] != '\\')
        return 0;
    int separators = 0;
    for (int index = 2; index < path.length(); ++index) {
        if (path[index] == '\\' && ++separators == 2)
            return index + 1;
    }
    return 0;
}

// An absolute path of plain names: a root, then safe names joined by
// backslashes ("." and ".." are not safe names).
bool isPlainAbsolutePath(const String& path)
{
    int root = rootLength(path);
    return root > 0 && root < path.length() &&
           setup::isSafeRelativePath(String(path.c_str() + root, path.length() - root));
}

String fileNameOf(const String& path)
{
    int slash = path.length() - 1;
    while (slash >= 0 && path[slash] != '\\')
        --slash;
    return String(path.c_str() + slash + 1, path.length() - slash - 1);
}

// A folder the system cannot name is left out: it protects nothing.
void addKnown(std::vector<String>& folders, const String& folder)
{
    if (!folder.isEmpty())
        folders.push_back(folder);
}

// Where setup.exe puts files: the destination folder and the base folders
// of the other destination types.
std::vector<String> installFolders(InstallSystem& system, const String& destination)
{
    std::vector<String> folders;
    folders.push_back(destination);
    addKnown(folders, system.windowsFolder());
    addKnown(folders, system.systemFolder());
    addKnown(folders, system.specialFolder(setup::kFontsFolder));
    addKnown(folders, setup::programFilesFolder(system));
    addKnown(folders, setup::machineText(system, "CommonFilesDir"));
    String temp = system.tempPath();
    if (!temp.isEmpty())
        folders.push_back(temp + "pl_temp");
    return folders;
}

bool readLog(InstallSystem& system, const String& path, UninstallLog& log)
{
    String text;
    if (!system.readTextFile(path, text))
        throw Exception("Unable to open file.");
    return parseUninstallLog(text, log);
}

void lowerSharedCounts(InstallSystem& system, UninstallerUi& ui, const std::vector<String>& shared)
{
    std::unique_ptr<RegistryKey> key = system.openKeyForWriting(Hive::LocalMachine, kSharedKey);
    if (!key) {
        ui.tell("Unable to delete registry key.", kCaption, Icon::Error);
        return;
    }
    for (const String& component : shared) {
        std::uint32_t count = 0;
        if (!key->readNumber(component, count))
            continue;
        --count;
        if (count > 0) {
            if (!key->writeNumber(component, count, 4))
                ui.tell("Unable to save registry key.", kCaption, Icon::Error);
            continue;
        }
        if (!key->deleteValue(component))
            ui.tell("Unable to delete registry key.", kCaption, Icon::Error);
        String question = String::format(
            "It appears that the file '%s' is no longer needed, do you want to delete it?", component.c_str());
        if (ui.ask(question, kCaption))
            system.deleteFile(component);
    }
}

// Returns whether everything the log names was removed as far as it goes:
// false after a folder that could not be deleted, which has been said.
bool removeProduct(InstallSystem& system, UninstallerUi& ui, const UninstallLog& log, const String& destination)
{
    for (const String& shortcut : log.shortcuts)
        system.deleteFile(shortcut);
    // Without shared components there is no count to lower, and no reason
    // to report a list of counts that cannot be opened.
    if (!log.shared.empty())
        lowerSharedCounts(system, ui, log.shared);
    if (!setup::deleteFolderTree(system, destination)) {
        ui.tell("Unable to delete directory.", kCaption, Icon::Error);
        return false;
    }
    system.deleteKey(Hive::LocalMachine, String::format(kUninstallKey, log.productName.c_str()));
    ui.tell(String::format("%s has been successfully removed from your computer.", log.productName.c_str()), kCaption,
            Icon::Information);
    return true;
}

int run(InstallSystem& system, UninstallerUi& ui, const String& logPath)
{
    if (logPath.isEmpty()) {
        ui.tell(kNoArgument, kCaption, Icon::Error);
        return 1;
    }
    // Everything is read and checked before anything changes.
    UninstallLog log;
    String destination = folderOfLog(logPath);
    if (isProtectedFolder(system, destination)) {
        ui.tell(String::format(kProtectedFolder, destination.c_str()), kCaption, Icon::Error);
        return 1;
    }
    if (!readLog(system, logPath, log) || !pathsAreSetups(system, log, destination)) {
        ui.tell(String::format(kDamagedLog, logPath.c_str()), kCaption, Icon::Error);
        return 1;
    }

    if (log.closeRunningProgram)
        system.closeWindowOfClass(log.windowClass);
    String question = String::format("Are you sure you want to completely remove %s?", log.productName.c_str());
    if (!ui.ask(question, kConfirmCaption))
        return 0;
    return removeProduct(system, ui, log, destination) ? 0 : 1;
}

}  // namespace

String folderOfLog(const String& logPath)
{
    int slash = logPath.length() - 1;
    while (slash >= 0 && logPath[slash] != '\\')
        --slash;
    return slash >= 0 ? String(logPath.c_str(), slash) : String();
}

bool isProtectedFolder(InstallSystem& system, const String& folder)
{
    return setup::judgeProductFolder(system, folder).verdict != setup::FolderVerdict::Allowed;
}

bool pathsAreSetups(InstallSystem& system, const UninstallLog& log, const String& destination)
{
    if (!setup::isSafeFileName(log.productName))
        return false;
    String linkName = log.productName + ".lnk";
    for (const String& shortcut : log.shortcuts) {
        if (!isPlainAbsolutePath(shortcut) || comparable(fileNameOf(shortcut)) != comparable(linkName))
            return false;
    }
    std::vector<String> folders = installFolders(system, destination);
    for (const String& component : log.shared) {
        if (!isPlainAbsolutePath(component))
            return false;
        bool inside = false;
        for (const String& folder : folders)
            inside = inside || (isWithin(component, folder) && comparable(component) != comparable(folder));
        if (!inside)
            return false;
    }
    return true;
}

int runUninstaller(InstallSystem& system, UninstallerUi& ui, const String& arguments)
{
    try {
        return run(system, ui, arguments);
    } catch (const Exception& error) {
        ui.showError(error);
    } catch (const std::bad_alloc&) {
        ui.showError(Exception("Unable to allocate memory."));
    }
    return 1;
}

}  // namespace uninstaller
