#include "ProtectedFolders.h"

#include "Folders.h"
#include "support/SystemText.h"
#include "setup/package/NameRules.h"

#include <vector>

namespace setup {

namespace {

bool isSeparator(char character) { return character == '\\' || character == '/'; }

bool isDriveLetter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

// Bytes of the character at position: two for a double-byte character,
// whose second byte may look like "\".
int characterWidth(const String& text, int position) {
  return support::isLeadByte(text[position]) && position + 1 < text.length() ? 2 : 1;
}

// The names between separators from position start on; empty names (runs
// of separators, a trailing one) are dropped.
std::vector<String> namesOf(const String& path, int start) {
  std::vector<String> names;
  int nameStart = start;
  for (int at = start; at <= path.length();) {
    if (at < path.length() && !isSeparator(path[at])) {
      at += characterWidth(path, at);
      continue;
    }
    if (at > nameStart) names.push_back(String(path.c_str() + nameStart, at - nameStart));
    nameStart = ++at;
  }
  return names;
}

// A name Windows takes as it is written. It would silently drop a trailing
// dot or blank, so "Program Files." would be Program Files.
bool isPlainName(const String& name) {
  char last = name[name.length() - 1];
  return isSafeFileName(name) && last != '.' && last != ' ';
}

char lowered(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// Letters in one case, double-byte characters as they are.
// Built in one buffer: a String allocates anew on every append, which would
// make this quadratic in the path's length.
String folded(const String& path) {
  if (path.isEmpty()) return path;
  std::vector<char> result(path.c_str(), path.c_str() + path.length());
  for (int at = 0; at < path.length();) {
    int width = characterWidth(path, at);
    if (width == 1) result[at] = lowered(path[at]);
    at += width;
  }
  return String(result.data(), static_cast<int>(result.size()));
}

bool isDriveRoot(const String& canonical) { return canonical.length() == 3; }

int lastSeparator(const String& canonical) {
  int last = 2;
  for (int at = 3; at < canonical.length(); at += characterWidth(canonical, at)) {
    if (canonical[at] == '\\') last = at;
  }
  return last;
}

// How far a protected folder reaches: a product folder may never be one,
// nor hold one; below the system's own folders it may not lie either.
enum class Reach { ItselfAndHolders, AndBelow };

struct ProtectedFolder {
  String canonical;
  Reach reach;
};

// The shell's special folders of the current user and of all users.
constexpr int kShellFolders[] = {
    0x00,  // desktop
    0x02,  // Start menu's programs
    0x05,  // documents
    0x06,  // favourites
    0x07,  // start-up
    0x08,  // recent documents
    0x09,  // send to
    0x0b,  // Start menu
    0x0d,  // music
    0x0e,  // videos
    0x10,  // desktop folder
    0x13,  // network places
    0x15,  // templates
    0x16,  // all users' Start menu
    0x17,  // all users' programs
    0x18,  // all users' start-up
    0x19,  // all users' desktop
    0x1a,  // application data
    0x1b,  // printers' links
    0x1c,  // local application data
    0x1d,  // start-up, not localised
    0x1e,  // all users' start-up, not localised
    0x1f,  // all users' favourites
    0x20,  // internet cache
    0x21,  // cookies
    0x22,  // history
    0x23,  // all users' application data (ProgramData)
    0x26,  // Program Files
    0x27,  // pictures
    0x28,  // the user's profile
    0x2a,  // Program Files of 32-bit programs
    0x2b,  // Common Files
    0x2c,  // Common Files of 32-bit programs
    0x2d,  // all users' templates
    0x2e,  // all users' documents
    0x2f,  // all users' administrative tools
    0x30,  // administrative tools
    0x35,  // all users' music
    0x36,  // all users' pictures
    0x37,  // all users' videos
    0x3b,  // CD burning area
};

// The folders of Windows itself: nothing below them belongs to a product.
constexpr int kSystemShellFolders[] = {
    0x14,  // fonts
    0x24,  // Windows
    0x25,  // system
    0x29,  // 32-bit system (SysWOW64)
};

// Values of the machine's "Software\Microsoft\Windows\CurrentVersion" key.
constexpr const char* kProgramFolderValues[] = {
    "ProgramFilesDir", "ProgramFilesDir (x86)", "ProgramW6432Dir",
    "CommonFilesDir",  "CommonFilesDir (x86)",  "CommonW6432Dir",
};

constexpr const char* kSharedFolderVariables[] = {"%ProgramData%", "%ALLUSERSPROFILE%", "%PUBLIC%"};

constexpr const char* kProfileListKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr int kProfileFolder = 0x28;

class ProtectedFolderList {
 public:
  explicit ProtectedFolderList(InstallSystem& system) : system_(system) {}

  // A folder the system cannot name protects nothing.
  void add(const String& folder, Reach reach = Reach::ItselfAndHolders) {
    String canonical = canonicalFolder(system_, folder);
    if (!canonical.isEmpty()) folders_.push_back({canonical, reach});
  }

  const std::vector<ProtectedFolder>& folders() const { return folders_; }

 private:
  InstallSystem& system_;
  std::vector<ProtectedFolder> folders_;
};

String withoutTrailingBackslash(const String& folder) {
  return !folder.isEmpty() && folder[folder.length() - 1] == '\\' ? folder.mid(0, folder.length() - 1)
                                                                  : folder;
}

// The folders that hold every user's profile: the registry's, and the one
// holding the current user's profile.
std::vector<String> profileFolders(InstallSystem& system) {
  std::vector<String> folders;
  std::unique_ptr<RegistryKey> key = system.openKey(Hive::LocalMachine, kProfileListKey);
  String listed;
  if (key && key->readText("ProfilesDirectory", listed, support::kBoundedTextLength + 1)) {
    String canonical = canonicalFolder(system, system.expandEnvironment(listed));
    if (!canonical.isEmpty()) folders.push_back(canonical);
  }
  String profile = canonicalFolder(system, system.specialFolder(kProfileFolder));
  if (!profile.isEmpty() && !isDriveRoot(profile)) folders.push_back(parentFolder(profile));
  return folders;
}

std::vector<ProtectedFolder> protectedFolders(InstallSystem& system, const std::vector<String>& profiles) {
  ProtectedFolderList list(system);
  list.add(system.windowsFolder(), Reach::AndBelow);
  list.add(system.systemFolder(), Reach::AndBelow);
  for (int folder : kSystemShellFolders) list.add(system.specialFolder(folder), Reach::AndBelow);
  for (int folder : kShellFolders) list.add(system.specialFolder(folder));
  // Downloads, Saved Games, Links, Contacts, Searches and the others that
  // have no shell folder number.
  for (const String& folder : system.knownFolders()) list.add(folder);
  list.add(programFilesFolder(system));
  for (const char* value : kProgramFolderValues) list.add(machineText(system, value));
  for (const char* variable : kSharedFolderVariables) list.add(system.expandEnvironment(variable));
  for (const String& folder : profiles) list.add(folder);
  // The temp folder is everyone's; setup deletes its own below it when
  // it ends, and with it anything installed there.
  String temp = system.tempPath();
  if (!temp.isEmpty()) {
    list.add(withoutTrailingBackslash(temp));
    list.add(temp + "pl_temp", Reach::AndBelow);
  }
  return list.folders();
}

// The identities of a canonical folder and of every folder above it, the
// folder first; folders that do not exist (yet) are left out.
std::vector<FileIdentity> identitiesUpFrom(InstallSystem& system, const String& canonical) {
  std::vector<FileIdentity> identities;
  for (String folder = canonical;; folder = parentFolder(folder)) {
    FileIdentity identity;
    if (system.identityOf(folder, identity)) identities.push_back(identity);
    if (isDriveRoot(folder)) return identities;
  }
}

bool contains(const std::vector<FileIdentity>& identities, const FileIdentity& identity) {
  for (const FileIdentity& each : identities) {
    if (each == identity) return true;
  }
  return false;
}

// The text of the paths decides where the system cannot tell what a folder
// is (a folder not made yet, a system without file indexes); where it can,
// two paths to one folder are one folder, whatever leads there.
class ProtectionCheck {
 public:
  ProtectionCheck(InstallSystem& system, const String& canonical)
      : system_(system), canonical_(canonical), chain_(identitiesUpFrom(system, canonical)) {
    FileIdentity identity;
    exists_ = system.identityOf(canonical, identity);
  }

  bool isProtected() {
    if (isDriveRoot(canonical_)) return true;
    std::vector<String> profiles = profileFolders(system_);
    for (const ProtectedFolder& kept : protectedFolders(system_, profiles)) {
      if (isSameOrBelow(kept.canonical, canonical_)) return true;
      if (kept.reach == Reach::AndBelow && isSameOrBelow(canonical_, kept.canonical)) return true;
      if (isIdentityProtected(kept)) return true;
    }
    // Every user's profile: a folder in a profiles folder.
    String parent = parentFolder(canonical_);
    std::vector<FileIdentity> parentIdentity;
    FileIdentity identity;
    if (system_.identityOf(parent, identity)) parentIdentity.push_back(identity);
    for (const String& folder : profiles) {
      if (isSameName(parent, folder)) return true;
      if (system_.identityOf(folder, identity) && contains(parentIdentity, identity)) return true;
    }
    return false;
  }

 private:
  bool isIdentityProtected(const ProtectedFolder& kept) {
    FileIdentity keptIdentity;
    if (!system_.identityOf(kept.canonical, keptIdentity)) return false;
    // Below a folder of Windows: the folder or one above it is that folder.
    if (kept.reach == Reach::AndBelow && contains(chain_, keptIdentity)) return true;
    // The folder is the protected one or holds it: it is one of the
    // protected folder's own chain. Only an existing folder holds anything.
    return exists_ && contains(identitiesUpFrom(system_, kept.canonical), chain_.front());
  }

  InstallSystem& system_;
  const String& canonical_;
  std::vector<FileIdentity> chain_;
  bool exists_ = false;
};

}  // namespace

String plainFolderPath(const String& path) {
  // Windows' file calls take no longer path (MAX_PATH less its NUL), and
  // checking the length first keeps the work on any argument linear.
  constexpr int kLongestPath = 259;
  if (path.length() > kLongestPath || path.length() < 3 || !isDriveLetter(path[0]) || path[1] != ':' ||
      !isSeparator(path[2]))
    return String();
  // Drive letters are one letter in either case: written as capitals.
  char drive = path[0] >= 'a' && path[0] <= 'z' ? static_cast<char>(path[0] - 'a' + 'A') : path[0];
  String plain = String::format("%c:\\", drive);
  std::vector<String> names = namesOf(path, 3);
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (!isPlainName(names[index])) return String();
    plain += index == 0 ? names[index] : "\\" + names[index];
  }
  return plain;
}

String canonicalFolder(InstallSystem& system, const String& path) {
  String plain = plainFolderPath(path);
  return plain.isEmpty() ? String() : plainFolderPath(system.longFullPath(plain));
}

String firstLinkOnTheWay(InstallSystem& system, const String& canonical) {
  std::vector<String> way;
  for (String folder = canonical; !isDriveRoot(folder); folder = parentFolder(folder)) way.push_back(folder);
  for (auto folder = way.rbegin(); folder != way.rend(); ++folder) {
    if (system.isLink(system.widePath(*folder))) return *folder;
  }
  return String();
}

FolderJudgement judgeProductFolder(InstallSystem& system, const String& folder) {
  FolderJudgement judgement;
  judgement.canonical = canonicalFolder(system, folder);
  if (judgement.canonical.isEmpty()) return judgement;
  judgement.link = firstLinkOnTheWay(system, judgement.canonical);
  if (judgement.isLink() && !isSameName(judgement.link, judgement.canonical)) {
    judgement.verdict = FolderVerdict::ThroughLink;
    return judgement;
  }
  judgement.verdict = ProtectionCheck(system, judgement.canonical).isProtected() ? FolderVerdict::Protected
                                                                                 : FolderVerdict::Allowed;
  return judgement;
}

bool isSameOrBelow(const String& inner, const String& outer) {
  String in = folded(inner);
  String out = folded(outer);
  if (out.isEmpty() || in.length() < out.length() || in.mid(0, out.length()) != out) return false;
  return in.length() == out.length() || out[out.length() - 1] == '\\' || in[out.length()] == '\\';
}

String parentFolder(const String& canonical) {
  int separator = lastSeparator(canonical);
  return String(canonical.c_str(), separator == 2 ? 3 : separator);
}

String folderName(const String& canonical) {
  int nameStart = lastSeparator(canonical) + 1;
  return String(canonical.c_str() + nameStart, canonical.length() - nameStart);
}

bool isSameName(const String& one, const String& other) { return folded(one) == folded(other); }

}  // namespace setup
