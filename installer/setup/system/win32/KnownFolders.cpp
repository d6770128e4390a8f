// The known folders, which Windows has from Vista on. The programs are
// built for older systems too, so the known folder manager is asked for at
// run time, and its interfaces are declared as Vista's headers have them.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include "Win32System.h"

#include "common/win32/Handles.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace setup {

namespace {

// Defined here rather than linked from the system's GUID library, which
// would add every GUID it has.
const CLSID kKnownFolderManager = {
    0x4df0c730, 0xdf9d, 0x4ae3, {0x91, 0x53, 0xaa, 0x6b, 0x82, 0xe9, 0x79, 0x5a}};
const IID kKnownFolderManagerInterface = {
    0x8be2d872, 0x86aa, 0x4d47, {0xb7, 0x76, 0x32, 0xcc, 0xa4, 0x0c, 0x70, 0x18}};

String ansiPath(const wchar_t* path) {
  int size = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1 || size > MAX_PATH) return String();
  std::vector<char> text(static_cast<std::size_t>(size));
  BOOL unspellable = FALSE;
  WideCharToMultiByte(CP_ACP, 0, path, -1, text.data(), size, nullptr, &unspellable);
  // A path the code page cannot spell cannot be typed as a destination
  // either; the folders above it are judged by their own names.
  return unspellable ? String() : String(text.data());
}

// COM for the call, whether or not the caller started it.
class ComScope {
 public:
  ComScope() : started_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (started_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool started_;
};

}  // namespace

std::vector<String> Win32System::knownFolders() {
  std::vector<String> folders;
  ComScope com;
  IKnownFolderManager* created = nullptr;
  if (FAILED(CoCreateInstance(kKnownFolderManager, nullptr, CLSCTX_INPROC_SERVER,
                              kKnownFolderManagerInterface, reinterpret_cast<void**>(&created))))
    return folders;  // before Vista
  qz::win32::ComPointer<IKnownFolderManager> manager(created);
  KNOWNFOLDERID* ids = nullptr;
  UINT count = 0;
  if (FAILED(manager.get()->GetFolderIds(&ids, &count)) || !ids) return folders;
  qz::win32::TaskMemory<KNOWNFOLDERID*> idMemory(ids);
  for (UINT index = 0; index < count; ++index) {
    IKnownFolder* found = nullptr;
    if (FAILED(manager.get()->GetFolder(ids[index], &found)) || !found) continue;
    qz::win32::ComPointer<IKnownFolder> folder(found);
    wchar_t* path = nullptr;
    // Virtual folders (Control Panel, Network) have no path.
    if (FAILED(folder.get()->GetPath(0, &path)) || !path) continue;
    qz::win32::TaskMemory<wchar_t*> pathMemory(path);
    String ansi = ansiPath(path);
    if (!ansi.isEmpty()) folders.push_back(ansi);
  }
  return folders;
}

}  // namespace setup
