#include "FakeSystem.h"

#include "setup/engine/Wizard.h"

#include <cctype>

using setup::Hive;
using setup::String;

namespace {

std::string text(const String& string) { return string.c_str(); }

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class FakeKey : public setup::RegistryKey {
 public:
  FakeKey(FakeSystem& system, std::string name) : system_(system), name_(std::move(name)) {}

  bool readNumber(const String& name, std::uint32_t& value) override {
    const FakeSystem::Value* found = find(name);
    if (!found || found->type == 1) return false;
    value = found->number;
    return true;
  }
  bool writeNumber(const String& name, std::uint32_t value, std::int32_t type) override {
    FakeSystem::Value& stored = system_.registry[name_][text(name)];
    stored = FakeSystem::Value();
    stored.type = type;
    stored.number = value;
    return true;
  }
  bool readText(const String& name, String& value, int maxBytes) override {
    const FakeSystem::Value* found = find(name);
    if (!found || found->type != 1 || static_cast<int>(found->text.size()) + 1 > maxBytes) return false;
    value = found->text.c_str();
    return true;
  }
  bool writeText(const String& name, const String& value) override {
    FakeSystem::Value& stored = system_.registry[name_][text(name)];
    stored = FakeSystem::Value();
    stored.type = 1;
    stored.text = text(value);
    return true;
  }
  bool deleteValue(const String& name) override {
    if (system_.fixedValues.count(name_ + "|" + text(name))) return false;
    return system_.registry[name_].erase(text(name)) == 1;
  }
  std::unique_ptr<setup::RegistryKey> createSubKey(const String& path) override {
    std::string name = name_ + "\\" + text(path);
    if (system_.lockedKeys.count(name)) return nullptr;
    system_.registry[name];
    return std::make_unique<FakeKey>(system_, name);
  }

 private:
  const FakeSystem::Value* find(const String& name) const {
    auto key = system_.registry.find(name_);
    if (key == system_.registry.end()) return nullptr;
    auto value = key->second.find(text(name));
    return value == key->second.end() ? nullptr : &value->second;
  }

  FakeSystem& system_;
  std::string name_;
};

}  // namespace

FakeSystem::FakeSystem() {
  folders = {"C:",      "C:\\Program Files", "C:\\WINDOWS", "C:\\WINDOWS\\system32", "C:\\WINDOWS\\Fonts",
             "C:\\TEMP"};
  specialFolders = {{0, "C:\\Users\\me\\Desktop"},
                    {2, "C:\\Users\\me\\Start Menu\\Programs"},
                    {7, "C:\\Users\\me\\Start Menu\\Programs\\Startup"},
                    {20, "C:\\WINDOWS\\Fonts"},
                    {0x28, "C:\\Users\\me"}};
  Value path;
  path.type = 1;
  path.text = "%ProgramFiles%";
  registry["HKLM\\Software\\Microsoft\\Windows\\CurrentVersion"]["ProgramFilesPath"] = path;
  path.text = "C:\\Program Files\\Common Files";
  registry["HKLM\\Software\\Microsoft\\Windows\\CurrentVersion"]["CommonFilesDir"] = path;
}

void FakeSystem::addFile(const std::string& path, const std::string& bytes) {
  files[path].bytes = bytes;
  for (std::string folder = parentOf(path); !folder.empty(); folder = parentOf(folder))
    folders.insert(folder);
}

void FakeSystem::addVersionedFile(const std::string& path, const std::string& bytes,
                                  setup::FileVersion version) {
  addFile(path, bytes);
  files[path].hasVersion = true;
  files[path].version = version;
}

std::string FakeSystem::keyName(Hive hive, const std::string& path) {
  const char* root = hive == Hive::CurrentUser ? "HKCU" : hive == Hive::LocalMachine ? "HKLM" : "HKCR";
  return std::string(root) + "\\" + path;
}

const FakeSystem::Value* FakeSystem::value(Hive hive, const std::string& path,
                                           const std::string& name) const {
  auto key = registry.find(keyName(hive, path));
  if (key == registry.end()) return nullptr;
  auto found = key->second.find(name);
  return found == key->second.end() ? nullptr : &found->second;
}

bool FakeSystem::wrote(const std::string& path) const {
  for (const std::string& entry : journal) {
    if (entry == "write " + path) return true;
  }
  return false;
}

void FakeSystem::startSession() {
  if (comFails) throw support::Exception("Unable to initialise COM.");
  journal.push_back("start session");
}

String FakeSystem::specialFolder(int folder) {
  auto found = specialFolders.find(folder);
  return found == specialFolders.end() ? String() : String(found->second.c_str());
}

String FakeSystem::expandEnvironment(const String& value) {
  String expanded = value;
  expanded.replace("%ProgramFiles%", "C:\\Program Files");
  return expanded;
}

std::vector<String> FakeSystem::knownFolders() {
  std::vector<String> paths;
  for (const std::string& path : knownFolderPaths) paths.push_back(path.c_str());
  return paths;
}

std::unique_ptr<setup::RegistryKey> FakeSystem::openKey(Hive hive, const String& path) {
  std::string name = keyName(hive, text(path));
  if (!registry.count(name)) return nullptr;
  return std::make_unique<FakeKey>(*this, name);
}

std::unique_ptr<setup::RegistryKey> FakeSystem::openKeyForWriting(Hive hive, const String& path) {
  std::string name = keyName(hive, text(path));
  if (!registry.count(name) || lockedKeys.count(name)) return nullptr;
  return std::make_unique<FakeKey>(*this, name);
}

bool FakeSystem::deleteKey(Hive hive, const String& path) {
  std::string name = keyName(hive, text(path));
  journal.push_back("delete key " + name);
  // As on Windows NT: a key with sub-keys stays.
  auto below = registry.lower_bound(name + "\\");
  if (below != registry.end() && below->first.compare(0, name.size() + 1, name + "\\") == 0) return false;
  return registry.erase(name) == 1;
}

std::unique_ptr<setup::RegistryKey> FakeSystem::createKey(Hive hive, const String& path) {
  std::string name = keyName(hive, text(path));
  if (lockedKeys.count(name)) return nullptr;
  registry[name];
  return std::make_unique<FakeKey>(*this, name);
}

std::string FakeSystem::resolved(const std::string& path) const {
  std::string result = path;
  for (char& character : result) character = character == '/' ? '\\' : character;
  for (int hop = 0; hop < 16; ++hop) {
    bool followed = false;
    for (const auto& [link, target] : links) {
      if (result == link || result.compare(0, link.size() + 1, link + "\\") == 0) {
        result = target + result.substr(link.size());
        followed = true;
        break;
      }
    }
    if (!followed) break;
  }
  return result;
}

std::string FakeSystem::located(const std::string& path) const {
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : resolved(path.substr(0, slash)) + "\\" + path.substr(slash + 1);
}

bool FakeSystem::exists(const String& path) {
  std::string name = resolved(text(path));
  return links.count(located(text(path))) || files.count(name) || folders.count(name);
}

bool FakeSystem::createFolder(const String& path) {
  std::string name = resolved(text(path));
  if (uncreatableFolders.count(name) || !folders.count(parentOf(name)) || links.count(located(text(path))))
    return false;
  folders.insert(name);
  journal.push_back("folder " + name);
  return true;
}

void FakeSystem::writeFile(const String& path, const unsigned char* data, std::size_t size) {
  std::string name = resolved(text(path));
  if (!folders.count(parentOf(name)) || (files.count(name) && files[name].inUse))
    throw support::Exception("Unable to open file.");
  FakeFile& file = files[name];
  file = FakeFile();
  file.bytes.assign(reinterpret_cast<const char*>(data), size);
  journal.push_back("write " + name);
}

void FakeSystem::writeFile(const String& path, const unsigned char* data, std::size_t size,
                           const support::FileTime& writeTime) {
  writeFile(path, data, size);
  files[resolved(text(path))].time = writeTime;
}

bool FakeSystem::readVersion(const String& path, setup::FileVersion& version) {
  auto found = files.find(text(path));
  if (found == files.end() || !found->second.hasVersion) return false;
  version = found->second.version;
  return true;
}

String FakeSystem::shortPath(const String& path) {
  String shortened = path;
  shortened.replace("Program Files", "PROGRA~1");
  return shortened;
}

namespace {

std::string upper(std::string text) {
  for (char& character : text)
    character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
  return text;
}

std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

// GetFullPathName, then GetLongPathName over the parts that exist: "/" is
// "\", "." and ".." are applied, runs of separators are one, the last name
// loses its trailing dots and blanks; a relative path leads from the
// current folder, "\\?\" and device paths stay as they are; an existing
// part is named as it is stored, short names by their long names.
String FakeSystem::longFullPath(const String& path) {
  std::string text = path.c_str();
  for (char& character : text) character = character == '/' ? '\\' : character;
  if (text.compare(0, 4, "\\\\?\\") == 0 || text.compare(0, 4, "\\\\.\\") == 0) return text.c_str();
  std::string root;
  std::string rest;
  if (text.compare(0, 2, "\\\\") == 0) {
    std::size_t server = text.find('\\', 2);
    std::size_t share = server == std::string::npos ? server : text.find('\\', server + 1);
    root = text.substr(0, share);
    rest = share == std::string::npos ? std::string() : text.substr(share);
  } else if (text.size() >= 2 && text[1] == ':') {
    root = text.substr(0, 2);
    rest = text.substr(2);
    bool onCurrentDrive = upper(root) == upper(currentFolder.substr(0, 2));
    if (rest.empty() || rest[0] != '\\')
      rest = (onCurrentDrive ? currentFolder.substr(2) : std::string()) + "\\" + rest;
  } else if (!text.empty() && text[0] == '\\') {
    root = currentFolder.substr(0, 2);
    rest = text;
  } else {
    root = currentFolder.substr(0, 2);
    rest = currentFolder.substr(2) + "\\" + text;
  }
  std::vector<std::string> names;
  for (const std::string& name : namesOf(rest)) {
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
  }
  if (!names.empty()) {
    std::string& last = names.back();
    last.erase(last.find_last_not_of(". ") + 1);
    if (last.empty()) names.pop_back();
  }

  std::string resolvedPath = root;
  bool existing = true;
  for (const std::string& name : names) {
    std::string next = resolvedPath + "\\" + name;
    if (existing) {
      for (const auto& [shortName, longName] : shortNames)
        next = upper(shortName) == upper(next) ? longName : next;
      std::string stored;
      for (const std::string& folder : folders) stored = upper(folder) == upper(next) ? folder : stored;
      for (const auto& [file, content] : files) stored = upper(file) == upper(next) ? file : stored;
      existing = !stored.empty();
      if (existing) next = stored;
    }
    resolvedPath = next;
  }
  return (names.empty() ? root + "\\" : resolvedPath).c_str();
}

bool FakeSystem::replaceAtRestart(const String& waiting, const String& target) {
  if (restartRequestsFail) return false;
  pendingMoves.emplace_back(text(waiting), text(target));
  return true;
}

bool FakeSystem::readTextFile(const String& path, String& content, std::size_t maxBytes) {
  auto found = files.find(resolved(text(path)));
  if (found == files.end() || found->second.bytes.size() > maxBytes) return false;
  content = String(found->second.bytes.c_str(), static_cast<int>(found->second.bytes.size()));
  return true;
}

std::string FakeSystem::stored(const setup::WidePath& path) {
  std::string bytes;
  for (char16_t character : path) {
    if (character < 0x80) {
      bytes += static_cast<char>(character);
    } else if (character < 0x800) {
      bytes += static_cast<char>(0xC0 | (character >> 6));
      bytes += static_cast<char>(0x80 | (character & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | (character >> 12));
      bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (character & 0x3F));
    }
  }
  return bytes;
}

setup::WidePath FakeSystem::wideOf(const std::string& storedPath) {
  setup::WidePath path;
  for (std::size_t at = 0; at < storedPath.size();) {
    unsigned char lead = static_cast<unsigned char>(storedPath[at]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    char16_t character = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
    for (int next = 1; next < length && at + next < storedPath.size(); ++next)
      character = static_cast<char16_t>((character << 6) | (storedPath[at + next] & 0x3F));
    path += character;
    at += length;
  }
  return path;
}

setup::WidePath FakeSystem::widePath(const String& path) { return wideOf(text(path)); }

String FakeSystem::ansiText(const setup::WidePath& path) {
  std::string spelled;
  for (char16_t character : path) spelled += character < 0x80 ? static_cast<char>(character) : '?';
  return spelled.c_str();
}

std::vector<setup::FolderEntry> FakeSystem::folderEntries(const setup::WidePath& folder) {
  std::vector<setup::FolderEntry> entries = entriesOf(resolved(stored(folder)));
  if (afterListing) afterListing(stored(folder));
  return entries;
}

std::vector<setup::FolderEntry> FakeSystem::entriesOf(const std::string& name) const {
  std::vector<setup::FolderEntry> entries;
  if (!folders.count(name)) return entries;
  entries.push_back({u".", true, false});
  entries.push_back({u"..", true, false});
  auto entryName = [](const std::string& path) { return wideOf(path.substr(path.find_last_of('\\') + 1)); };
  for (const auto& [path, file] : files) {
    if (parentOf(path) == name) entries.push_back({entryName(path), false, false});
  }
  for (const std::string& path : folders) {
    if (parentOf(path) == name) entries.push_back({entryName(path), true, false});
  }
  for (const auto& [path, target] : links) {
    if (parentOf(path) == name)
      entries.push_back({entryName(path), folders.count(resolved(target)) != 0, true});
  }
  return entries;
}

// Folder names are stored as written and compared in either case, as on
// Windows; the index is handed out the first time a file is asked about.
bool FakeSystem::identityOf(const String& path, setup::FileIdentity& identity) {
  std::string name = resolved(text(path));
  if (name.size() == 3 && name[2] == '\\') name.pop_back();  // "C:\" is the folder "C:"
  if (!folders.count(name) && !files.count(name)) return false;
  std::string key = upper(name);
  auto found = fileIndexes_.find(key);
  if (found == fileIndexes_.end()) found = fileIndexes_.emplace(key, fileIndexes_.size() + 1).first;
  identity.volume = static_cast<std::uint32_t>(key[0]);
  identity.index = found->second;
  return true;
}

bool FakeSystem::isLink(const setup::WidePath& path) { return links.count(located(stored(path))) != 0; }

bool FakeSystem::removeLink(const setup::WidePath& path) {
  std::string name = located(stored(path));
  if (!links.count(name) || fixedLinks.count(name)) return false;
  links.erase(name);
  journal.push_back("remove link " + name);
  return true;
}

bool FakeSystem::deleteFile(const setup::WidePath& path) {
  std::string name = resolved(stored(path));
  if (!files.count(name) || files[name].inUse) return false;
  files.erase(name);
  journal.push_back("delete " + name);
  return true;
}

bool FakeSystem::removeFolder(const setup::WidePath& path) {
  std::string name = resolved(stored(path));
  if (!folders.count(name) || entriesOf(name).size() > 2) return false;
  folders.erase(name);
  journal.push_back("remove folder " + name);
  return true;
}

bool FakeSystem::openWithShell(const String& file, const String& parameters, const String& folder,
                               setup::ProgramWait* wait) {
  journal.push_back("open " + text(file) + " " + text(parameters));
  if (failingPrograms.count(text(file))) return false;
  started.push_back({text(file), text(parameters), text(folder), wait != nullptr});
  if (whenProgramStarts) whenProgramStarts();
  if (!wait) return true;
  auto runTime = programRunTimes.find(text(file));
  int runs = runTime == programRunTimes.end() ? 0 : runTime->second;
  unsigned waited = 0;
  for (;;) {
    if (runs >= 0 && waited >= static_cast<unsigned>(runs)) {
      started.back().ended = true;
      break;
    }
    if (waited >= kForever) break;
    waited += kWaitStep;
    if (!wait->keepWaiting(waited)) break;
  }
  started.back().waitedMilliseconds = waited;
  return true;
}

void FakeSystem::closeWindowOfClass(const String& windowClass) {
  closedWindowClass = text(windowClass);
  journal.push_back("close " + closedWindowClass);
}

setup::ShortcutResult FakeSystem::createShortcut(const String& link, const String& target,
                                                 const String& folder) {
  if (shellLinkMissing) return setup::ShortcutResult::NoShellLink;
  if (shortcutsFail) return setup::ShortcutResult::Failed;
  journal.push_back("shortcut " + text(link) + " -> " + text(target) + " in " + text(folder));
  return setup::ShortcutResult::Created;
}

bool FakeUi::showWizard(setup::Wizard& wizard) {
  ++wizardsShown;
  return wizardUser ? wizardUser(wizard) : true;
}

void FakeUi::openProgress(const String& caption) {
  progressOpen = true;
  title = caption.c_str();
}

bool FakeUi::takeCancelRequest() {
  if (steps == cancelAfterFile) {
    cancelPressed = true;
    cancelAfterFile = -1;
  }
  bool pressed = cancelPressed;
  cancelPressed = false;
  return pressed;
}

bool FakeUi::confirmExit(const String& caption) {
  ++exitQuestions;
  title = caption.c_str();
  return answerExitYes;
}

bool FakeUi::restartDialog(const String& caption) {
  dialogs.push_back("restart");
  title = caption.c_str();
  return answerRestartYes;
}

void FakeUi::finishDialog(const String& caption) {
  dialogs.push_back("finish");
  title = caption.c_str();
}
