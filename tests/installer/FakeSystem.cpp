#include "FakeSystem.h"

using setup::Hive;
using setup::String;

namespace {

std::string text(const String& string)
{
    return string.c_str();
}

std::string parentOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class FakeKey : public setup::RegistryKey {
public:
    FakeKey(FakeSystem& system, std::string name) : system_(system), name_(std::move(name)) {}

    bool readNumber(const String& name, std::uint32_t& value) override
    {
        const FakeSystem::Value* found = find(name);
        if (!found || found->type == 1)
            return false;
        value = found->number;
        return true;
    }
    bool writeNumber(const String& name, std::uint32_t value, std::int32_t type) override
    {
        FakeSystem::Value& stored = system_.registry[name_][text(name)];
        stored = FakeSystem::Value();
        stored.type = type;
        stored.number = value;
        return true;
    }
    bool readText(const String& name, String& value, int maxBytes) override
    {
        const FakeSystem::Value* found = find(name);
        if (!found || found->type != 1 || static_cast<int>(found->text.size()) + 1 > maxBytes)
            return false;
        value = found->text.c_str();
        return true;
    }
    bool writeText(const String& name, const String& value) override
    {
        FakeSystem::Value& stored = system_.registry[name_][text(name)];
        stored = FakeSystem::Value();
        stored.type = 1;
        stored.text = text(value);
        return true;
    }
    std::unique_ptr<setup::RegistryKey> createSubKey(const String& path) override
    {
        std::string name = name_ + "\\" + text(path);
        if (system_.lockedKeys.count(name))
            return nullptr;
        system_.registry[name];
        return std::make_unique<FakeKey>(system_, name);
    }

private:
    const FakeSystem::Value* find(const String& name) const
    {
        auto key = system_.registry.find(name_);
        if (key == system_.registry.end())
            return nullptr;
        auto value = key->second.find(text(name));
        return value == key->second.end() ? nullptr : &value->second;
    }

    FakeSystem& system_;
    std::string name_;
};

}  // namespace

FakeSystem::FakeSystem()
{
    folders = {"C:", "C:\\Program Files", "C:\\WINDOWS", "C:\\WINDOWS\\system32", "C:\\WINDOWS\\Fonts", "C:\\TEMP"};
    specialFolders = {{0, "C:\\Users\\me\\Desktop"},
                      {2, "C:\\Users\\me\\Start Menu\\Programs"},
                      {7, "C:\\Users\\me\\Start Menu\\Programs\\Startup"},
                      {20, "C:\\WINDOWS\\Fonts"}};
    Value path;
    path.type = 1;
    path.text = "%ProgramFiles%";
    registry["HKLM\\Software\\Microsoft\\Windows\\CurrentVersion"]["ProgramFilesPath"] = path;
    path.text = "C:\\Program Files\\Common Files";
    registry["HKLM\\Software\\Microsoft\\Windows\\CurrentVersion"]["CommonFilesDir"] = path;
}

void FakeSystem::addFile(const std::string& path, const std::string& bytes)
{
    files[path].bytes = bytes;
    for (std::string folder = parentOf(path); !folder.empty(); folder = parentOf(folder))
        folders.insert(folder);
}

void FakeSystem::addVersionedFile(const std::string& path, const std::string& bytes, setup::FileVersion version)
{
    addFile(path, bytes);
    files[path].hasVersion = true;
    files[path].version = version;
}

std::string FakeSystem::keyName(Hive hive, const std::string& path)
{
    const char* root = hive == Hive::CurrentUser ? "HKCU" : hive == Hive::LocalMachine ? "HKLM" : "HKCR";
    return std::string(root) + "\\" + path;
}

const FakeSystem::Value* FakeSystem::value(Hive hive, const std::string& path, const std::string& name) const
{
    auto key = registry.find(keyName(hive, path));
    if (key == registry.end())
        return nullptr;
    auto found = key->second.find(name);
    return found == key->second.end() ? nullptr : &found->second;
}

bool FakeSystem::wrote(const std::string& path) const
{
    for (const std::string& entry : journal) {
        if (entry == "write " + path)
            return true;
    }
    return false;
}

void FakeSystem::startSession()
{
    if (comFails)
        throw OrvLib::Exception("Unable to initialise COM.");
    journal.push_back("start session");
}

String FakeSystem::specialFolder(int folder)
{
    auto found = specialFolders.find(folder);
    return found == specialFolders.end() ? String() : String(found->second.c_str());
}

String FakeSystem::expandEnvironment(const String& value)
{
    String expanded = value;
    expanded.replace("%ProgramFiles%", "C:\\Program Files");
    return expanded;
}

std::unique_ptr<setup::RegistryKey> FakeSystem::openKey(Hive hive, const String& path)
{
    std::string name = keyName(hive, text(path));
    if (!registry.count(name))
        return nullptr;
    return std::make_unique<FakeKey>(*this, name);
}

std::unique_ptr<setup::RegistryKey> FakeSystem::createKey(Hive hive, const String& path)
{
    std::string name = keyName(hive, text(path));
    if (lockedKeys.count(name))
        return nullptr;
    registry[name];
    return std::make_unique<FakeKey>(*this, name);
}

bool FakeSystem::exists(const String& path)
{
    return files.count(text(path)) || folders.count(text(path));
}

bool FakeSystem::createFolder(const String& path)
{
    if (uncreatableFolders.count(text(path)) || !folders.count(parentOf(text(path))))
        return false;
    folders.insert(text(path));
    journal.push_back("folder " + text(path));
    return true;
}

void FakeSystem::writeFile(const String& path, const unsigned char* data, std::size_t size)
{
    std::string name = text(path);
    if (!folders.count(parentOf(name)) || (files.count(name) && files[name].inUse))
        throw OrvLib::Exception("Unable to open file.");
    FakeFile& file = files[name];
    file = FakeFile();
    file.bytes.assign(reinterpret_cast<const char*>(data), size);
    journal.push_back("write " + name);
}

void FakeSystem::writeFile(const String& path, const unsigned char* data, std::size_t size,
                           const OrvLib::FileTime& writeTime)
{
    writeFile(path, data, size);
    files[text(path)].time = writeTime;
}

bool FakeSystem::readVersion(const String& path, setup::FileVersion& version)
{
    auto found = files.find(text(path));
    if (found == files.end() || !found->second.hasVersion)
        return false;
    version = found->second.version;
    return true;
}

String FakeSystem::shortPath(const String& path)
{
    String shortened = path;
    shortened.replace("Program Files", "PROGRA~1");
    return shortened;
}

bool FakeSystem::moveAtRestart(const String& from, const String& to)
{
    pendingMoves.emplace_back(text(from), text(to));
    return true;
}

bool FakeSystem::readTextFile(const String& path, String& content)
{
    auto found = files.find(text(path));
    if (found == files.end())
        return false;
    content = String(found->second.bytes.c_str(), static_cast<int>(found->second.bytes.size()));
    return true;
}

bool FakeSystem::deleteFolderTree(const String& path)
{
    journal.push_back("delete tree " + text(path));
    return true;
}

bool FakeSystem::openWithShell(const String& file, const String& parameters, const String& folder, bool wait)
{
    journal.push_back("open " + text(file) + " " + text(parameters));
    if (failingPrograms.count(text(file)))
        return false;
    started.push_back({text(file), text(parameters), text(folder), wait});
    return true;
}

void FakeSystem::closeWindowOfClass(const String& windowClass)
{
    closedWindowClass = text(windowClass);
    journal.push_back("close " + closedWindowClass);
}

setup::ShortcutResult FakeSystem::createShortcut(const String& link, const String& target, const String& folder)
{
    if (shellLinkMissing)
        return setup::ShortcutResult::NoShellLink;
    if (shortcutsFail)
        return setup::ShortcutResult::Failed;
    journal.push_back("shortcut " + text(link) + " -> " + text(target) + " in " + text(folder));
    return setup::ShortcutResult::Created;
}

void FakeUi::openProgress(const String& caption)
{
    progressOpen = true;
    title = caption.c_str();
}

bool FakeUi::confirmExit(const String& caption)
{
    ++exitQuestions;
    title = caption.c_str();
    return answerExitYes;
}

bool FakeUi::restartDialog(const String& caption)
{
    dialogs.push_back("restart");
    title = caption.c_str();
    return answerRestartYes;
}

void FakeUi::finishDialog(const String& caption)
{
    dialogs.push_back("finish");
    title = caption.c_str();
}
