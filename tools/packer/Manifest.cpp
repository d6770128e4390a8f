#include "Manifest.h"

#include "setup/package/NameRules.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

namespace packer {

using setup::String;

namespace {

// Also removes the carriage return that getline leaves on lines ending in \r\n. Text of blanks
// alone becomes empty.
std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Reads the manifest line by line, remembering where it is for messages.
class Parser {
 public:
  Parser(const std::string& sourceFolder, const std::string& manifestName)
      : folder_(sourceFolder), name_(manifestName) {}

  LoadedManifest parse(const std::string& text);

 private:
  [[noreturn]] void fail(const std::string& message) const { failAt(line_, message); }
  // Puts the place before the message, as in "setup.txt:12: ...". As it always throws, callers
  // need no return after it.
  [[noreturn]] void failAt(int line, const std::string& message) const {
    throw PackerError(name_ + ":" + std::to_string(line) + ": " + message);
  }

  // A file the manifest names; what cannot be read is reported with the
  // line that names it.
  setup::Bytes readNamedFile(const std::string& path, const char* what, int line) const {
    try {
      return readWholeFile(sourcePath(path), what);
    } catch (const PackerError& error) {
      // The error from reading names only the file, so it is thrown again with the manifest's name
      // and line in front.
      failAt(line, error.what());
    }
  }

  // With the folder "pkg", "bin/a.exe" becomes "pkg/bin/a.exe". A path starting with a slash stays
  // as it is, and so does any path when no folder was given.
  std::string sourcePath(const std::string& path) const {
    if (path.empty() || path[0] == '/' || folder_.empty()) return path;
    return folder_ + "/" + path;
  }

  void startSection(const std::string& title);
  void setting(const std::string& key, const std::string& value);
  void packageSetting(const std::string& key, const std::string& value);
  void fileSetting(const std::string& key, const std::string& value);
  void registrySetting(const std::string& key, const std::string& value);
  void associationSetting(const std::string& key, const std::string& value);
  void runSetting(const std::string& key, const std::string& value);

  bool flag(const std::string& value) const;
  std::int32_t number(const std::string& value) const;
  String boundedText(const std::string& value, const char* what) const;
  // A text of the lists, which setup reads only up to its bound.
  String listText(const std::string& value, const char* what, int longest) const;
  void registryValue(setup::RegistryList& keys, const std::string& value);
  void fixedText(String& field, const std::string& value, const char* what) const;
  setup::FileVersion version(const std::string& value) const;
  std::int32_t destination(const std::string& value) const;
  void finishFile();
  void finish();

  enum class Section { Package, File, UserRegistry, MachineRegistry, Association, Run };

  std::string folder_;
  std::string name_;
  int line_ = 0;
  // Settings before the first title belong to the package. No title leads back here, so they
  // cannot follow another section.
  Section section_ = Section::Package;
  std::map<std::string, int> seen_;  // keys of the current section

  LoadedManifest result_;
  // Only noted while parsing; finish reads the file, with the line below for its errors.
  std::string uninstallerSource_;
  int uninstallerLine_ = 0;
  int closeRunningLine_ = 0;
  std::string fileSource_;  // of the file section being read
  int fileLine_ = 0;
  int fileSourceLine_ = 0;
  setup::FileEntry file_;
  // Grows together with the associations in result_, so the same index finds an entry and its
  // line. runLines_ does the same for the run list.
  std::vector<int> associationLines_;  // where each [association] starts
  std::vector<int> runLines_;          // where each [run] starts
};

// Case matters: "Yes" is refused.
bool Parser::flag(const std::string& value) const {
  if (value == "yes" || value == "1" || value == "true" || value == "on") return true;
  if (value == "no" || value == "0" || value == "false" || value == "off") return false;
  fail("\"" + value + "\" is not yes or no");
}

// strtoll reports an overflow only through errno, so that is cleared first. It stops at the first
// character it cannot use, so end shows leftovers as in "12x", and it turns an empty text into 0,
// hence the separate test. Parsing in 64 bits lets the range test catch 2147483648, one above the
// largest value.
std::int32_t Parser::number(const std::string& value) const {
  char* end = nullptr;
  errno = 0;
  long long parsed = std::strtoll(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
    fail("\"" + value + "\" is not a 32-bit number");
  return static_cast<std::int32_t>(parsed);
}

String Parser::boundedText(const std::string& value, const char* what) const {
  if (value.size() > static_cast<std::size_t>(support::kBoundedTextLength))
    fail(std::string(what) + " \"" + value + "\" is longer than 260 characters");
  return String(value.c_str());
}

String Parser::listText(const std::string& value, const char* what, int longest) const {
  if (value.size() > static_cast<std::size_t>(longest))
    fail(std::string(what) + " is longer than " + std::to_string(longest) + " characters");
  return String(value.c_str());
}

void Parser::fixedText(String& field, const std::string& value, const char* what) const {
  // A text as long as kTextFieldSize is already refused, so at least one place in the field stays
  // free.
  if (value.size() >= static_cast<std::size_t>(setup::kTextFieldSize))
    fail(std::string(what) + " \"" + value + "\" is longer than 30 characters");
  for (char character : value) {
    // Without the cast, bytes from 128 up are negative where char is signed and would count as
    // control characters: 0xE9 would be -23.
    if (static_cast<unsigned char>(character) < 32)
      fail(std::string(what) + " \"" + value + "\" holds a control character");
  }
  field = String(value.c_str());
}

setup::FileVersion Parser::version(const std::string& value) const {
  std::uint32_t parts[4];
  int count = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = value.find('.', start);
    std::string part = value.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The order of the tests matters. The count comes first, so a fifth part is never stored past
    // the array; length and digits come before stoul, which would throw an error of its own on "x"
    // or a huge number. "70000" passes those two and fails on 65535.
    if (count == 4 || part.empty() || part.size() > 5 ||
        part.find_first_not_of("0123456789") != std::string::npos || std::stoul(part) > 65535)
      fail("version \"" + value + "\" is not four numbers from 0 to 65535, as in 1.2.3.4");
    parts[count++] = static_cast<std::uint32_t>(std::stoul(part));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // Reached with fewer parts: "1.2.3" ends the loop with a count of 3.
  if (count != 4) fail("version \"" + value + "\" is not four numbers from 0 to 65535, as in 1.2.3.4");
  setup::FileVersion parsed;
  parsed.major = parts[0];
  parsed.minor = parts[1];
  parsed.build = parts[2];
  parsed.revision = parts[3];
  return parsed;
}

std::int32_t Parser::destination(const std::string& value) const {
  // The position in this list is the number stored in the file entry, so "fonts" is 3. Reordering
  // the names would change what a manifest means, and the 7 below must match their count.
  static const char* const names[] = {"program",       "windows",      "system", "fonts",
                                      "program-files", "common-files", "temp"};
  for (std::int32_t type = 0; type < 7; ++type) {
    if (value == names[type]) return type;
  }
  fail("destination \"" + value +
       "\" is not one of program, windows, system, fonts, program-files, common-files, temp");
}

void Parser::startSection(const std::string& title) {
  // Has to run before anything is reset, since it still needs the fields of the section that ends
  // here.
  if (section_ == Section::File) finishFile();
  seen_.clear();
  if (title == "file") {
    section_ = Section::File;
    file_ = setup::FileEntry();
    fileSource_.clear();
    fileLine_ = line_;
    // Until a source line is seen, the title's line stands in for it.
    fileSourceLine_ = line_;
  } else if (title == "registry current-user") {
    section_ = Section::UserRegistry;
  } else if (title == "registry local-machine") {
    section_ = Section::MachineRegistry;
  } else if (title == "association") {
    section_ = Section::Association;
    // The title alone creates the entry, and the settings that follow fill the last one. Whether
    // it is complete is checked in finish.
    result_.content.associations.emplace_back();
    associationLines_.push_back(line_);
  } else if (title == "run") {
    section_ = Section::Run;
    result_.content.runList.emplace_back();
    runLines_.push_back(line_);
  } else {
    fail("unknown section [" + title + "]");
  }
}

void Parser::setting(const std::string& key, const std::string& value) {
  bool repeatable = key == "key" || key == "value";
  // A new key starts at 0, so the first use passes and the second fails. "key" and "value" may
  // repeat, as a registry section lists many of them; the handlers of the other sections refuse
  // both as unknown.
  if (!repeatable && seen_[key]++) fail("\"" + key + "\" is given twice in this section");
  switch (section_) {
    case Section::Package:
      return packageSetting(key, value);
    case Section::File:
      return fileSetting(key, value);
    case Section::UserRegistry:
    case Section::MachineRegistry:
      return registrySetting(key, value);
    case Section::Association:
      return associationSetting(key, value);
    case Section::Run:
      return runSetting(key, value);
  }
}

void Parser::packageSetting(const std::string& key, const std::string& value) {
  setup::Header& header = result_.content.header;
  if (key == "product") {
    fixedText(header.productName, value, "product");
    if (!setup::isSafeFileName(header.productName))
      fail("product \"" + value + "\" must be usable as a folder name");
  } else if (key == "version")
    fixedText(header.productVersion, value, "version");
  else if (key == "window-class")
    fixedText(header.windowClass, value, "window class");
  else if (key == "program-file") {
    fixedText(header.programFile, value, "program file");
    // An empty program file is allowed; only a given one has to be a path below the destination
    // folder.
    if (!value.empty() && !setup::isSafeRelativePath(header.programFile))
      fail("program file \"" + value +
           "\" must be a file below the destination folder, as in bin\\Quenzel.exe");
  } else if (key == "welcome-page")
    header.welcomePage = flag(value);
  else if (key == "destination-page")
    header.destinationPage = flag(value);
  else if (key == "shortcuts-page")
    header.shortcutsPage = flag(value);
  else if (key == "programs-shortcut")
    header.programsShortcut = flag(value);
  else if (key == "desktop-shortcut")
    header.desktopShortcut = flag(value);
  else if (key == "startup-shortcut")
    header.startupShortcut = flag(value);
  else if (key == "run-when-done")
    header.runWhenDone = flag(value);
  else if (key == "close-running-program") {
    header.closeRunningProgram = flag(value);
    // window-class may come on a later line, so the two are compared in finish, and an error there
    // points back to this line.
    closeRunningLine_ = line_;
  } else if (key == "licence") {
    // Read at once, unlike the uninstaller. The flag in the header is set along with the text, so
    // the two agree.
    setup::Bytes text = readNamedFile(value, "licence file", line_);
    result_.content.licence.assign(text.begin(), text.end());
    header.licence = true;
  } else if (key == "uninstaller") {
    uninstallerSource_ = value;
    uninstallerLine_ = line_;
  } else if (key == "compression") {
    if (value != "zlib" && value != "stored") fail("compression \"" + value + "\" is not zlib or stored");
    result_.compression = value == "zlib" ? Compression::Zlib : Compression::Stored;
  } else
    fail("unknown setting \"" + key + "\"");
}

void Parser::fileSetting(const std::string& key, const std::string& value) {
  if (key == "source") {
    fileSource_ = value;
    fileSourceLine_ = line_;
  } else if (key == "name")
    file_.name = boundedText(value, "file name");
  else if (key == "destination")
    file_.destinationType = destination(value);
  else if (key == "folder") {
    std::string folder = value;
    // "skins" is stored as "skins\", and the added backslash counts towards the length limit. An
    // empty folder stays empty.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    file_.subFolder = boundedText(folder, "folder");
  } else if (key == "version") {
    // Giving a version is what turns the check on; there is no separate setting for it.
    file_.versionCheck = true;
    file_.version = version(value);
  } else if (key == "replace-at-restart")
    file_.replaceAtRestart = flag(value);
  else if (key == "register")
    file_.selfRegister = flag(value);
  else if (key == "shared")
    file_.shared = flag(value);
  else
    fail("unknown file setting \"" + key + "\"");
}

void Parser::registrySetting(const std::string& key, const std::string& value) {
  setup::RegistryList& keys =
      section_ == Section::UserRegistry ? result_.content.userRegistry : result_.content.machineRegistry;
  if (key == "key") {
    // The hive comes from the section title, so the path must start below it.
    if (value.empty() || value[0] == '\\') fail("key \"" + value + "\" must be a path below the hive");
    // Each key line opens a new entry and the value lines after it are added to that one, so their
    // order in the manifest matters.
    keys.emplace_back();
    keys.back().path = listText(value, "key", setup::kLongestKeyName);
    return;
  }
  if (key != "value") fail("unknown registry setting \"" + key + "\" (key or value)");
  if (keys.empty()) fail("a value needs a key line before it");
  registryValue(keys, value);
}

// "TYPE NAME=DATA": setup writes any type but text as a 4-byte number read
// from DATA in decimal, so DATA must be one.
void Parser::registryValue(setup::RegistryList& keys, const std::string& value) {
  std::size_t space = value.find(' ');
  std::string type = value.substr(0, space);
  // Without a space there is no item, so the test for "=" below fails and reports it.
  std::string item = space == std::string::npos ? std::string() : value.substr(space + 1);
  std::size_t equals = item.find('=');
  if (equals == std::string::npos)
    fail("value \"" + value + "\" needs a type and name=data, as in: text Path=<Destination>");
  setup::RegistryValueItem valueItem;
  // "number Size=10" gives type 4 and "3 Mask=255" gives type 3. The text keeps name and data
  // together, as in "Size=10"; the data is only checked here, not converted.
  valueItem.type = type == "text" ? 1 : type == "number" ? 4 : number(type);
  valueItem.text = listText(item, "value", setup::kLongestText);
  if (valueItem.type != 1) {
    std::string data = trimmed(item.substr(equals + 1));
    // Index of the first digit, which is 1 after a minus sign. A size equal to it means that no
    // digit follows, which catches both an empty text and a lone "-".
    std::size_t digits = data.compare(0, 1, "-") == 0 ? 1 : 0;
    errno = 0;
    long long parsed = std::strtoll(data.c_str(), nullptr, 10);
    // The range joins signed and unsigned 32-bit numbers, so -1 and 4294967295 both pass while
    // 5000000000 fails.
    if (data.size() == digits || data.find_first_not_of("0123456789", digits) != std::string::npos ||
        errno != 0 || parsed < INT32_MIN || parsed > static_cast<long long>(UINT32_MAX))
      fail("value \"" + value + "\": \"" + data +
           "\" is not a number; a value of this type takes a 32-bit number in decimal");
  }
  keys.back().values.push_back(valueItem);
}

void Parser::associationSetting(const std::string& key, const std::string& value) {
  // Safe to take the last entry, since startSection added one when this section began. The run
  // settings rely on the same.
  setup::Association& association = result_.content.associations.back();
  if (key == "extension") {
    if (!value.empty() && value[0] == '.')
      fail("extension \"" + value + "\" is written without its dot, as in qzn");
    association.extension = listText(value, "extension", setup::kLongestKeyName);
  } else if (key == "type")
    association.typeName = listText(value, "type", setup::kLongestKeyName);
  else if (key == "description")
    association.description = listText(value, "description", setup::kLongestText);
  else if (key == "command")
    association.command = listText(value, "command", setup::kLongestPath);
  else if (key == "icon")
    association.iconFile = listText(value, "icon", setup::kLongestPath);
  else if (key == "icon-index")
    association.iconIndex = number(value);
  else
    fail("unknown association setting \"" + key + "\"");
}

void Parser::runSetting(const std::string& key, const std::string& value) {
  setup::RunEntry& entry = result_.content.runList.back();
  if (key == "file")
    entry.file = listText(value, "file", setup::kLongestPath);
  else if (key == "parameters")
    entry.parameters = listText(value, "parameters", setup::kLongestText);
  else if (key == "before-windows-2000")
    entry.onlyBeforeWindows2000 = flag(value);
  else
    fail("unknown run setting \"" + key + "\"");
}

// Checks the gathered section and adds its entry and data to the package. line_ is moved for the
// time being, first to the title and then to the source line, so that fail names the line to
// blame; it is put back at the end for the parser to go on.
void Parser::finishFile() {
  int line = line_;
  line_ = fileLine_;
  if (fileSource_.empty()) fail("this [file] has no source");
  std::string path = sourcePath(fileSource_);
  if (file_.name.isEmpty()) {
    // Without a name the last part of the source is used: "build/bin/Quenzel.exe" gives
    // "Quenzel.exe". It goes through the same check as a given name.
    std::size_t slash = fileSource_.find_last_of('/');
    file_.name =
        boundedText(slash == std::string::npos ? fileSource_ : fileSource_.substr(slash + 1), "file name");
  }
  if (!setup::isSafeFileName(file_.name))
    fail("file name \"" + std::string(file_.name.c_str()) +
         "\" must be a plain file name: no folder, no device name such as NUL, none of < > : \" / \\ | ? *");
  if (!setup::isSafeSubFolder(file_.subFolder))
    fail("folder \"" + std::string(file_.subFolder.c_str()) +
         "\" must be relative, without drive, \"..\", empty parts, device names or < > : \" | ? *");
  setup::Bytes data = readNamedFile(fileSource_, "file", fileSourceLine_);
  line_ = fileSourceLine_;
  // Must come before the cast to 32 bits below, which would otherwise lose part of a larger size.
  if (data.size() > static_cast<std::size_t>(INT32_MAX)) fail("file \"" + path + "\" is larger than 2 GB");
  file_.size = static_cast<std::int32_t>(data.size());
  file_.time = fileTimeOf(path);
  PackageContent& content = result_.content;
  if (content.fileData.size() + data.size() > static_cast<std::size_t>(INT32_MAX))
    fail("the files together are larger than 2 GB");
  // The contents lie one after another in the order of the entries, and no offset is stored. After
  // files of 100 and 250 bytes, the third begins at byte 350, so both lists must grow together.
  content.fileData.insert(content.fileData.end(), data.begin(), data.end());
  content.files.push_back(file_);
  line_ = line;
}

void Parser::finish() {
  // No title follows the last section, so a [file] at the end of the text is closed here.
  if (section_ == Section::File) finishFile();
  setup::Header& header = result_.content.header;
  // An absent setting has no line of its own, so this error and the next name the last line of the
  // manifest.
  if (header.productName.isEmpty()) fail("\"product\" must be given");
  if (uninstallerSource_.empty()) fail("\"uninstaller\" must name the uninstaller program");
  result_.content.uninstaller = readNamedFile(uninstallerSource_, "uninstaller", uninstallerLine_);
  if (header.closeRunningProgram && header.windowClass.isEmpty())
    failAt(closeRunningLine_, "close-running-program needs the window-class of the running program");
  const std::vector<setup::Association>& associations = result_.content.associations;
  for (std::size_t index = 0; index < associations.size(); ++index) {
    // setup quotes these paths by looking at their first character
    const setup::Association& association = associations[index];
    if (association.extension.isEmpty() || association.typeName.isEmpty() || association.command.isEmpty() ||
        association.iconFile.isEmpty())
      failAt(associationLines_[index], "this [association] needs extension, type, command and icon");
  }
  for (std::size_t index = 0; index < result_.content.runList.size(); ++index) {
    if (result_.content.runList[index].file.isEmpty()) failAt(runLines_[index], "this [run] needs a file");
  }
}

LoadedManifest Parser::parse(const std::string& text) {
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++line_;
    std::string content = trimmed(raw);
    // A comment takes a whole line; a # or ; further on is part of the value.
    if (content.empty() || content[0] == '#' || content[0] == ';') continue;
    if (content.front() == '[') {
      if (content.back() != ']') fail("a section title ends with ]");
      // Front and back are different characters, so the line has at least two and the length
      // cannot go below 0. "[]" gives an empty title, which is refused as unknown.
      startSection(trimmed(content.substr(1, content.size() - 2)));
      continue;
    }
    std::size_t equals = content.find('=');
    if (equals == std::string::npos) fail("expected setting = value");
    // Only the first "=" divides the line, so "value = text Path=<Destination>" keeps "text
    // Path=<Destination>" whole as its value.
    setting(trimmed(content.substr(0, equals)), trimmed(content.substr(equals + 1)));
  }
  finish();
  return result_;
}

}  // namespace

// Looks at the kind of file before opening it, since opening a folder can succeed on some systems
// and a pipe or device has no size to rely on. The buffer gets the size from stat, and a file that
// turns out shorter makes the read fail instead of returning part of it.
setup::Bytes readWholeFile(const std::string& path, const std::string& what) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0)
    throw PackerError(what + " \"" + path + "\" cannot be read: " + std::strerror(errno));
  if (S_ISDIR(status.st_mode)) throw PackerError(what + " \"" + path + "\" is a folder, not a file");
  if (!S_ISREG(status.st_mode)) throw PackerError(what + " \"" + path + "\" is not a plain file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackerError(what + " \"" + path + "\" cannot be read: " + std::strerror(errno));
  setup::Bytes bytes(static_cast<std::size_t>(status.st_size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw PackerError(what + " \"" + path + "\" cannot be read");
  return bytes;
}

LoadedManifest parseManifest(const std::string& text, const std::string& sourceFolder,
                             const std::string& manifestName) {
  // Line number, section and result build up inside the Parser, so each text needs a new one.
  return Parser(sourceFolder, manifestName).parse(text);
}

LoadedManifest loadManifest(const std::string& manifestPath) {
  setup::Bytes bytes = readWholeFile(manifestPath, "manifest");
  std::size_t slash = manifestPath.find_last_of('/');
  // "pkg/setup.txt" gives "pkg", and a bare "setup.txt" gives ".".
  std::string folder = slash == std::string::npos ? std::string(".") : manifestPath.substr(0, slash);
  // For a manifest in the root the part before the slash is empty, which sourcePath would take as
  // no folder at all.
  if (folder.empty()) folder = "/";
  return parseManifest(std::string(bytes.begin(), bytes.end()), folder, manifestPath);
}

support::FileTime fileTimeOf(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0)
    throw PackerError("file \"" + path + "\" cannot be read: " + std::strerror(errno));
  struct tm parts;
  ::gmtime_r(&status.st_mtime, &parts);
  support::FileTime time;
  time.day = parts.tm_mday;
  time.monthField = parts.tm_mon + 2;
  time.year = parts.tm_year + 1900;
  time.hour = parts.tm_hour;
  time.minute = parts.tm_min;
  time.second = parts.tm_sec;
  return time;
}

}  // namespace packer
