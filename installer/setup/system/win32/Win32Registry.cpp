#include "Win32Registry.h"

namespace setup {

HKEY rootOf(Hive hive) {
  switch (hive) {
    case Hive::CurrentUser:
      return HKEY_CURRENT_USER;
    case Hive::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case Hive::ClassesRoot:
      return HKEY_CLASSES_ROOT;
  }
  return HKEY_CURRENT_USER;
}

std::unique_ptr<RegistryKey> Win32RegistryKey::open(HKEY parent, const String& path, REGSAM access) {
  HKEY key;
  if (RegOpenKeyExA(parent, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32RegistryKey>(key);
}

std::unique_ptr<RegistryKey> Win32RegistryKey::create(HKEY parent, const String& path) {
  HKEY key;
  if (RegCreateKeyExA(parent, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<Win32RegistryKey>(key);
}

bool Win32RegistryKey::readNumber(const String& name, std::uint32_t& value) {
  DWORD number = 0;
  DWORD size = sizeof number;
  DWORD type = 0;
  if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
          ERROR_SUCCESS ||
      size != sizeof number || type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ)
    return false;
  value = number;
  return true;
}

bool Win32RegistryKey::writeNumber(const String& name, std::uint32_t value, std::int32_t type) {
  DWORD number = value;
  return RegSetValueExA(key_, name.c_str(), 0, static_cast<DWORD>(type),
                        reinterpret_cast<const BYTE*>(&number), sizeof number) == ERROR_SUCCESS;
}

bool Win32RegistryKey::readText(const String& name, String& value, int maxBytes) {
  char buffer[1024];
  DWORD size = maxBytes < static_cast<int>(sizeof buffer) ? static_cast<DWORD>(maxBytes) : sizeof buffer;
  DWORD type = 0;
  if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  // A text stored without its NUL still reads as its characters.
  int length = static_cast<int>(size);
  while (length > 0 && buffer[length - 1] == '\0') --length;
  value = String(buffer, length);
  return true;
}

// Stored with its NUL, as every reader of a text value expects.
bool Win32RegistryKey::writeText(const String& name, const String& value) {
  return RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.length() + 1)) == ERROR_SUCCESS;
}

bool Win32RegistryKey::deleteValue(const String& name) {
  return RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
}

std::unique_ptr<RegistryKey> Win32RegistryKey::createSubKey(const String& path) { return create(key_, path); }

}  // namespace setup
