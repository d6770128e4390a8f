// A self-registering component: registering it writes its own path under
// HKEY_CURRENT_USER\Software\QuenzelTests, value "SelfRegistered".
#include <windows.h>

namespace {
HINSTANCE module;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) module = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(module, path, sizeof path);
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QuenzelTests", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return E_FAIL;
  LONG result = RegSetValueExA(key, "SelfRegistered", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                               static_cast<DWORD>(lstrlenA(path) + 1));
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? S_OK : E_FAIL;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() { return S_OK; }
