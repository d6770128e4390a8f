#pragma once

#include "setup/engine/InstallSystem.h"

#include <windows.h>

namespace setup {

// A registry key handle, closed when destroyed.
class Win32RegistryKey : public RegistryKey {
 public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  ~Win32RegistryKey() override { RegCloseKey(key_); }
  Win32RegistryKey(const Win32RegistryKey&) = delete;
  Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

  bool readNumber(const String& name, std::uint32_t& value) override;
  bool writeNumber(const String& name, std::uint32_t value, std::int32_t type) override;
  bool readText(const String& name, String& value, int maxBytes) override;
  bool writeText(const String& name, const String& value) override;
  bool deleteValue(const String& name) override;
  std::unique_ptr<RegistryKey> createSubKey(const String& path) override;

  // nullptr when the key cannot be opened or created.
  static std::unique_ptr<RegistryKey> open(HKEY parent, const String& path, REGSAM access = KEY_READ);
  static std::unique_ptr<RegistryKey> create(HKEY parent, const String& path);

 private:
  HKEY key_;
};

HKEY rootOf(Hive hive);

}  // namespace setup
