#pragma once

#include "PackageWriter.h"
#include "TempFolder.h"

#include "support/File.h"
#include "setup/package/PackageReader.h"

#include <memory>
#include <string>

// Packages made by the packer's writer, written as setup files the reader
// opens like setup.exe opens itself.
namespace samples {

inline support::FileTime time(int day, int monthField, int year, int hour, int minute, int second) {
  support::FileTime result;
  result.day = day;
  result.monthField = monthField;
  result.year = year;
  result.hour = hour;
  result.minute = minute;
  result.second = second;
  return result;
}

inline setup::Bytes bytesOf(const std::string& text) { return setup::Bytes(text.begin(), text.end()); }

inline setup::FileEntry entry(const char* name, const std::string& data, int type,
                              const char* subFolder = "") {
  setup::FileEntry file;
  file.name = name;
  file.size = static_cast<std::int32_t>(data.size());
  file.destinationType = type;
  file.subFolder = subFolder;
  file.time = time(1, 2, 2000, 20, 0, 0);
  return file;
}

// A package with something in every record.
inline packer::PackageContent fullContent() {
  packer::PackageContent content;
  setup::Header& header = content.header;
  header.productName = "Quenzel";
  header.productVersion = "2.1";
  header.destinationPage = true;
  header.licence = true;
  header.programsShortcut = true;
  header.startupShortcut = true;
  header.closeRunningProgram = true;
  header.windowClass = "ThunderRT6FormDC";
  header.programFile = "Quenzel.exe";
  content.licence = "Terms\r\nof use";
  content.uninstaller = bytesOf(std::string("MZ uninstaller") + std::string(300, 'u'));

  const std::string bank = "[Piano]\r\n0=Grand\r\n";
  const std::string page = "<html>help</html>";
  const std::string component(5000, 'c');
  content.files.push_back(entry("instrubank.ini", bank, 0));
  content.files.push_back(entry("index.htm", page, 0, "help\\"));
  setup::FileEntry dll = entry("comctl32.ocx", component, 2);
  dll.time = time(31, 13, 1999, 23, 59, 58);
  dll.versionCheck = true;
  dll.version.major = 6;
  dll.version.minor = 0;
  dll.version.build = 81;
  dll.version.revision = 5;
  dll.replaceAtRestart = true;
  dll.selfRegister = true;
  dll.shared = true;
  content.files.push_back(dll);
  content.fileData = bytesOf(bank + page + component);

  setup::RegistryKeyItem settings;
  settings.path = "Software\\Quenzel\\Settings";
  settings.values.push_back({1, "Songs=<Destination>\\songs"});
  settings.values.push_back({4, "Count=3"});
  settings.values.push_back({1, "no equals sign"});
  content.userRegistry.push_back(settings);
  setup::RegistryKeyItem empty;
  empty.path = "Software\\Quenzel\\Empty";
  content.machineRegistry.push_back(empty);

  setup::Association song;
  song.extension = "qzn";
  song.typeName = "Quenzel.Song";
  song.description = "Quenzel song";
  song.command = "\"<Destination>\\Quenzel.exe\"";
  song.iconFile = "<Destination>\\Quenzel.exe";
  song.iconIndex = 1;
  content.associations.push_back(song);

  content.runList.push_back({"<Temp>\\runtime.exe", "/q", true});
  content.runList.push_back({"<Temp>\\fonts.exe", "", false});
  return content;
}

// The smallest package: no licence, no files, empty lists.
inline packer::PackageContent emptyContent() {
  packer::PackageContent content;
  content.header.productName = "Empty";
  content.header.programFile = "empty.exe";
  content.uninstaller = bytesOf("MZ");
  return content;
}

// The lists as the reader hands them over, item by item, gathered again.
struct CollectedLists {
  setup::RegistryList userRegistry;
  setup::RegistryList machineRegistry;
  std::vector<setup::Association> associations;
  std::vector<setup::RunEntry> runList;
};

class ListCollector : public setup::ListItems {
 public:
  explicit ListCollector(CollectedLists& lists) : lists_(lists), registry_(&lists.userRegistry) {}
  void machineRegistryNext() { registry_ = &lists_.machineRegistry; }

  void registryKey(const setup::String& path) override { registry_->push_back({path, {}}); }
  void registryValue(std::int32_t type, const setup::String& text) override {
    registry_->back().values.push_back({type, text});
  }
  void association(const setup::Association& association) override {
    lists_.associations.push_back(association);
  }
  void runEntry(const setup::RunEntry& entry) override { lists_.runList.push_back(entry); }

 private:
  CollectedLists& lists_;
  setup::RegistryList* registry_;
};

// The lists from where the reader stands, through to the trailer.
inline CollectedLists readLists(setup::PackageReader& reader) {
  CollectedLists lists;
  ListCollector collector(lists);
  reader.readRegistryList(collector);
  collector.machineRegistryNext();
  reader.readRegistryList(collector);
  reader.readAssociations(collector);
  reader.readRunList(collector);
  reader.readEnd();
  return lists;
}

const std::string kStub = "MZ stub of the installer" + std::string(1000, '\x90');

// A setup file on disk, open for reading, with a reader on it.
struct OpenSetup {
  explicit OpenSetup(const std::string& path) {
    file.open(path.c_str(), support::FileMode::Read);
    reader = std::make_unique<setup::PackageReader>(file);
  }
  support::File file;
  std::unique_ptr<setup::PackageReader> reader;
};

}  // namespace samples
