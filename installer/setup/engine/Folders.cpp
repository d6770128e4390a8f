#include "Folders.h"

#include "Texts.h"
#include "lib/Exception.h"
#include "setup/package/Messages.h"

namespace setup {

using OrvLib::Exception;

namespace {

constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

String resolved(const String& folder)
{
    if (folder.isEmpty())
        throw Exception(message::kNoPath);
    return folder;
}

}  // namespace

String machineText(InstallSystem& system, const char* name)
{
    std::unique_ptr<RegistryKey> key = system.openKey(Hive::LocalMachine, kCurrentVersionKey);
    String value;
    if (!key || !key->readText(name, value, OrvLib::kBoundedTextLength + 1))
        return String();
    return value;
}

String programFilesFolder(InstallSystem& system)
{
    String path = machineText(system, "ProgramFilesPath");
    if (!path.isEmpty())
        return system.expandEnvironment(path);
    String folder = machineText(system, "ProgramFilesDir");
    return folder.isEmpty() ? String(kProgramFilesFallback) : folder;
}

String windowsFolder(InstallSystem& system)
{
    return resolved(system.windowsFolder());
}

String systemFolder(InstallSystem& system)
{
    return resolved(system.systemFolder());
}

String temporaryFolder(InstallSystem& system)
{
    return resolved(system.tempPath()) + "pl_temp";
}

void createFolderPath(InstallSystem& system, const String& path)
{
    for (const String& folder : folderPathPrefixes(path)) {
        if (!system.exists(folder) && !system.createFolder(folder))
            throw Exception("Unable to create directory.");
    }
}

bool deleteFolderTree(InstallSystem& system, const String& path)
{
    if (system.isLink(path))
        return system.removeLink(path);
    bool deleted = true;
    for (const FolderEntry& entry : system.folderEntries(path)) {
        if (entry.name.isEmpty() || entry.name[0] == '.')
            continue;
        String entryPath = path + "\\" + entry.name;
        if (entry.link)
            deleted = system.removeLink(entryPath) && deleted;
        else if (entry.folder)
            deleted = deleteFolderTree(system, entryPath) && deleted;
        else
            deleted = system.deleteFile(entryPath) && deleted;
    }
    return system.removeFolder(path) && deleted;
}

const String& Folders::base(std::int32_t destinationType)
{
    if (destinationType < 0 || destinationType >= kDestinationTypes)
        throw Exception(message::kUnknownDestination);
    if (!known_[destinationType]) {
        bases_[destinationType] = lookUp(destinationType);
        known_[destinationType] = true;
    }
    return bases_[destinationType];
}

String Folders::lookUp(std::int32_t destinationType)
{
    switch (static_cast<DestinationType>(destinationType)) {
    case DestinationType::Destination: return destination_;
    case DestinationType::Windows: return windowsFolder(system_);
    case DestinationType::System: return systemFolder(system_);
    case DestinationType::Fonts: return resolved(system_.specialFolder(kFontsFolder));
    case DestinationType::ProgramFiles: return programFilesFolder(system_);
    case DestinationType::CommonFiles: return resolved(machineText(system_, "CommonFilesDir"));
    case DestinationType::Temporary: return temporaryFolder(system_);
    }
    throw Exception(message::kUnknownDestination);
}

}  // namespace setup
