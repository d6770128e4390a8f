#include "Win32System.h"

#include "Win32Registry.h"
#include "support/Exception.h"
#include "support/File.h"
#include "common/win32/Handles.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>

#include <vector>

namespace setup {

namespace {

// The shell link's class and interfaces, defined here rather than linked
// from the system's GUID library, which would add every GUID it has.
const CLSID kShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// How often a wait for a started program asks whether to go on.
constexpr DWORD kWaitStep = 100;

// Waits for a started process while the windows of the run keep painting
// and hearing their buttons, until it ends or the wait stops.
void waitWithMessages(HANDLE process, ProgramWait& wait) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD woken = MsgWaitForMultipleObjects(1, &process, FALSE, kWaitStep, QS_ALLINPUT);
    if (woken != WAIT_OBJECT_0 + 1 && woken != WAIT_TIMEOUT)
      return;  // ended, or the handle cannot be waited for
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (!wait.keepWaiting(GetTickCount() - start)) return;
  }
}

String folderFrom(UINT (*query)(LPSTR, UINT)) {
  char path[MAX_PATH + 1];
  UINT length = query(path, sizeof path);
  return length > 0 && length < sizeof path ? String(path, static_cast<int>(length)) : String();
}

}  // namespace

void Win32System::startSession() {
  if (FAILED(CoInitialize(nullptr))) throw support::Exception("Unable to initialise COM.");
  comStarted_ = true;
  // The progress bar, and the tooltip of the wizard's hyperlink picture.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
}

void Win32System::endSession() {
  if (comStarted_) CoUninitialize();
  comStarted_ = false;
}

String Win32System::windowsFolder() {
  return folderFrom([](LPSTR path, UINT size) { return GetWindowsDirectoryA(path, size); });
}

String Win32System::systemFolder() {
  return folderFrom([](LPSTR path, UINT size) { return GetSystemDirectoryA(path, size); });
}

String Win32System::specialFolder(int folder) {
  LPITEMIDLIST found = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, &found)) || !found) return String();
  qz::win32::TaskMemory<LPITEMIDLIST> items(found);
  char path[MAX_PATH + 1] = "";
  BOOL resolved = SHGetPathFromIDListA(items.get(), path);
  return resolved ? String(path) : String();
}

String Win32System::tempPath() {
  char path[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof path, path);
  return length > 0 && length < sizeof path ? String(path, static_cast<int>(length)) : String();
}

String Win32System::expandEnvironment(const String& text) {
  DWORD size = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
  if (size == 0) return text;
  std::vector<char> expanded(size + 1);
  DWORD length = ExpandEnvironmentStringsA(text.c_str(), expanded.data(), size + 1);
  return length > 0 && length <= size + 1 ? String(expanded.data()) : text;
}

SystemVersion Win32System::version() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  SystemVersion version;
  version.ntPlatform = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  version.major = info.dwMajorVersion;
  return version;
}

std::unique_ptr<RegistryKey> Win32System::openKey(Hive hive, const String& path) {
  return Win32RegistryKey::open(rootOf(hive), path);
}

std::unique_ptr<RegistryKey> Win32System::createKey(Hive hive, const String& path) {
  return Win32RegistryKey::create(rootOf(hive), path);
}

std::unique_ptr<RegistryKey> Win32System::openKeyForWriting(Hive hive, const String& path) {
  return Win32RegistryKey::open(rootOf(hive), path, KEY_READ | KEY_WRITE);
}

bool Win32System::deleteKey(Hive hive, const String& path) {
  return RegDeleteKeyA(rootOf(hive), path.c_str()) == ERROR_SUCCESS;
}

bool Win32System::exists(const String& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32System::createFolder(const String& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

void Win32System::writeFile(const String& path, const unsigned char* data, std::size_t size) {
  support::File file;
  file.open(path, support::FileMode::Write);
  file.write(data, size);
}

void Win32System::writeFile(const String& path, const unsigned char* data, std::size_t size,
                            const support::FileTime& writeTime) {
  support::File file;
  file.open(path, support::FileMode::Write);
  file.write(data, size);
  file.setWriteTime(writeTime);
}

bool Win32System::readVersion(const String& path, FileVersion& version) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<char> info(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data()) ||
      !VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
      fixedSize < sizeof *fixed)
    return false;
  version.major = HIWORD(fixed->dwFileVersionMS);
  version.minor = LOWORD(fixed->dwFileVersionMS);
  version.build = HIWORD(fixed->dwFileVersionLS);
  version.revision = LOWORD(fixed->dwFileVersionLS);
  return true;
}

String Win32System::shortPath(const String& path) {
  char shortened[MAX_PATH + 1];
  DWORD length = GetShortPathNameA(path.c_str(), shortened, sizeof shortened);
  return length > 0 && length < sizeof shortened ? String(shortened, static_cast<int>(length)) : path;
}

namespace {

// Where the last name of a full path starts, behind its backslash; 0 for a
// drive's root ("C:\"), which has none. Double-byte characters are
// stepped over: their second byte may be a backslash.
int lastNameStart(const char* path, int length) {
  int start = 0;
  for (int at = 0; at < length; at += IsDBCSLeadByte(static_cast<BYTE>(path[at])) ? 2 : 1) {
    if (path[at] == '\\' && at + 1 < length) start = at + 1;
  }
  return start;
}

}  // namespace

// GetLongPathName answers only for a path that exists: the longest start
// of the full path that exists gets its long names, the rest follows as
// it is.
String Win32System::longFullPath(const String& path) {
  char full[MAX_PATH];
  DWORD fullLength = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  if (fullLength == 0 || fullLength >= sizeof full) return String();
  int existing = static_cast<int>(fullLength);
  while (GetFileAttributesA(String(full, existing).c_str()) == INVALID_FILE_ATTRIBUTES) {
    int nameStart = lastNameStart(full, existing);
    if (nameStart == 0) return String(full, static_cast<int>(fullLength));  // not even the drive exists
    existing = nameStart == 3 ? nameStart : nameStart - 1;                  // "C:\" keeps its backslash
  }
  char longPath[MAX_PATH];
  DWORD longLength = GetLongPathNameA(String(full, existing).c_str(), longPath, sizeof longPath);
  if (longLength == 0 || longLength >= sizeof longPath) return String();
  String missingPart(full + existing, static_cast<int>(fullLength) - existing);
  return String(longPath, static_cast<int>(longLength)) + missingPart;
}

bool Win32System::replaceAtRestart(const String& waiting, const String& target) {
  return MoveFileExA(waiting.c_str(), target.c_str(),
                     MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != 0;
}

bool Win32System::readTextFile(const String& path, String& text, std::size_t maxBytes) {
  try {
    support::File file;
    file.open(path, support::FileMode::Read);
    std::int64_t size = file.size();
    if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes) return false;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    file.read(bytes.data(), bytes.size());
    text = String(bytes.data(), static_cast<int>(bytes.size()));
    return true;
  } catch (const support::Exception&) {
    return false;
  }
}

namespace {

const wchar_t* wide(const WidePath& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

}  // namespace

WidePath Win32System::widePath(const String& path) {
  int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), path.length(), nullptr, 0);
  if (length <= 0) return WidePath();
  WidePath converted(static_cast<std::size_t>(length), u'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), path.length(), reinterpret_cast<wchar_t*>(&converted[0]),
                      length);
  return converted;
}

String Win32System::ansiText(const WidePath& path) {
  int length = static_cast<int>(path.size());
  int size = WideCharToMultiByte(CP_ACP, 0, wide(path), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return String();
  std::vector<char> text(static_cast<std::size_t>(size));
  WideCharToMultiByte(CP_ACP, 0, wide(path), length, text.data(), size, nullptr, nullptr);
  return String(text.data(), size);
}

std::vector<FolderEntry> Win32System::folderEntries(const WidePath& folder) {
  std::vector<FolderEntry> entries;
  WidePath pattern = folder + u"\\*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(pattern), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    // A reparse point is how Windows marks junctions and symbolic links.
    entries.push_back({WidePath(reinterpret_cast<const char16_t*>(found.cFileName)),
                       (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

// Opened without asking for any access, so a folder in use answers too;
// links on the way are followed, as any other path through them would be.
bool Win32System::identityOf(const String& path, FileIdentity& identity) {
  HANDLE opened = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  qz::win32::KernelHandle file(opened);
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file.get(), &information)) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

// The attributes of the path itself: a link's own, not its target's.
bool Win32System::isLink(const WidePath& path) {
  DWORD attributes = GetFileAttributesW(wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Removing a folder link, or deleting a file link, takes the link away and
// leaves what it points to alone.
bool Win32System::removeLink(const WidePath& path) {
  DWORD attributes = GetFileAttributesW(wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(wide(path)) != 0;
  return DeleteFileW(wide(path)) != 0;
}

bool Win32System::deleteFile(const WidePath& path) {
  SetFileAttributesW(wide(path), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(wide(path)) != 0;
}

bool Win32System::removeFolder(const WidePath& path) { return RemoveDirectoryW(wide(path)) != 0; }

bool Win32System::openWithShell(const String& file, const String& parameters, const String& folder,
                                ProgramWait* wait) {
  SHELLEXECUTEINFOA execute = {};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_FLAG_NO_UI | (wait ? SEE_MASK_NOCLOSEPROCESS : 0);
  execute.lpVerb = "open";
  execute.lpFile = file.c_str();
  execute.lpParameters = parameters.isEmpty() ? nullptr : parameters.c_str();
  execute.lpDirectory = folder.isEmpty() ? nullptr : folder.c_str();
  execute.nShow = SW_SHOWNORMAL;
  BOOL started = ShellExecuteExA(&execute);
  if (!started || reinterpret_cast<INT_PTR>(execute.hInstApp) <= 32) return false;
  qz::win32::KernelHandle process(execute.hProcess);
  if (process && wait) waitWithMessages(process.get(), *wait);
  return true;
}

void Win32System::closeWindowOfClass(const String& windowClass) {
  HWND window = FindWindowA(windowClass.c_str(), nullptr);
  if (window) PostMessageA(window, WM_CLOSE, 0, 0);
}

ShortcutResult Win32System::createShortcut(const String& link, const String& target, const String& folder) {
  IShellLinkA* created = nullptr;
  if (FAILED(CoCreateInstance(kShellLink, nullptr, CLSCTX_INPROC_SERVER, kShellLinkA,
                              reinterpret_cast<void**>(&created))))
    return ShortcutResult::NoShellLink;
  qz::win32::ComPointer<IShellLinkA> shellLink(created);
  if (FAILED(shellLink.get()->SetPath(target.c_str())) ||
      FAILED(shellLink.get()->SetWorkingDirectory(folder.c_str())))
    return ShortcutResult::Failed;
  IPersistFile* queried = nullptr;
  if (FAILED(shellLink.get()->QueryInterface(kPersistFile, reinterpret_cast<void**>(&queried))))
    return ShortcutResult::Failed;
  qz::win32::ComPointer<IPersistFile> persist(queried);
  WCHAR widePath[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, widePath, MAX_PATH) <= 0 ||
      FAILED(persist.get()->Save(widePath, TRUE)))
    return ShortcutResult::Failed;
  return ShortcutResult::Created;
}

void Win32System::notifyAssociationsChanged() {
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

void Win32System::restartWindows() {
  if (version().ntPlatform) {
    HANDLE opened;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened)) return;
    qz::win32::KernelHandle token(opened);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    BOOL enabled = LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
                   AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr) &&
                   GetLastError() == ERROR_SUCCESS;
    if (!enabled) return;
  }
  ExitWindowsEx(EWX_REBOOT, 0);
}

}  // namespace setup
