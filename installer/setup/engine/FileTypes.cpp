#include "FileTypes.h"

#include "Texts.h"

namespace setup {

namespace {

constexpr int kLongestCompared = 255;

// Sets the default value unless it already reads the same; true when set.
bool setIfDifferent(RegistryKey* key, const String& value) {
  if (!key) return false;
  String current;
  if (key->readText(String(), current, kLongestCompared) && current == value) return false;
  return key->writeText(String(), value);
}

String withDestination(const String& text, const String& destination) {
  String replaced = text;
  replaced.replace(kDestinationMark, destination);
  return replaced;
}

}  // namespace

bool registerFileType(InstallSystem& system, const Association& association, const String& destination) {
  String command = quotedPath(withDestination(association.command, destination)) + " \"%1\"";
  String icon =
      String::format("%s,%d", quotedPath(withDestination(association.iconFile, destination)).c_str(),
                     static_cast<int>(association.iconIndex));

  std::unique_ptr<RegistryKey> extension =
      system.createKey(Hive::ClassesRoot, registeredAs(association).extensionKey);
  if (!extension || !extension->writeText(String(), association.typeName)) return false;
  std::unique_ptr<RegistryKey> type = system.createKey(Hive::ClassesRoot, association.typeName);
  if (!type) return false;

  bool changed = setIfDifferent(type.get(), association.description);
  std::unique_ptr<RegistryKey> shell = type->createSubKey("shell");
  std::unique_ptr<RegistryKey> open = shell ? shell->createSubKey("open") : nullptr;
  std::unique_ptr<RegistryKey> commandKey = open ? open->createSubKey("command") : nullptr;
  changed = setIfDifferent(commandKey.get(), command) || changed;
  std::unique_ptr<RegistryKey> iconKey = type->createSubKey("DefaultIcon");
  changed = setIfDifferent(iconKey.get(), icon) || changed;
  return changed;
}

RegisteredFileType registeredAs(const Association& association) {
  return {String(".") + association.extension, association.typeName};
}

}  // namespace setup
