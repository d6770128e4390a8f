#include "FakeSystem.h"
#include "PackageSamples.h"

#include "setup/engine/ProtectedFolders.h"
#include "setup/engine/RunSequence.h"
#include "setup/engine/Wizard.h"
#include "uninstaller/Uninstaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using setup::FolderVerdict;

namespace {

const char* verdictName(FolderVerdict verdict) {
  switch (verdict) {
    case FolderVerdict::Allowed:
      return "allowed";
    case FolderVerdict::NotPlain:
      return "not plain";
    case FolderVerdict::Protected:
      return "protected";
    case FolderVerdict::ThroughLink:
      return "through a link";
  }
  return "?";
}

// A system with the user's shell folders, all users' folders and 64-bit
// Windows' second system folder, where Win32's path rules apply.
class Folders : public testing::Test {
 protected:
  Folders() {
    system.specialFolders[0x05] = "C:\\Users\\me\\Documents";
    system.specialFolders[0x1a] = "C:\\Users\\me\\AppData\\Roaming";
    system.specialFolders[0x19] = "C:\\Users\\Public\\Desktop";
    system.specialFolders[0x23] = "C:\\ProgramData";
    system.specialFolders[0x29] = "C:\\WINDOWS\\SysWOW64";
    system.folders.insert("C:\\Users\\someone else");
    system.folders.insert("C:\\Users\\me\\Desktop");
    system.folders.insert("C:\\Program Files\\Common Files");
  }

  std::string judged(const std::string& folder) {
    setup::FolderJudgement judgement = setup::judgeProductFolder(system, folder.c_str());
    std::string link = judgement.isLink() ? std::string(" (link ") + judgement.link.c_str() + ")" : "";
    return std::string(verdictName(judgement.verdict)) + " " + judgement.canonical.c_str() + link;
  }

  FakeSystem system;
};

TEST_F(Folders, ProtectedFoldersAndTheFoldersHoldingThemAreRefusedUnderEveryName) {
  const struct {
    const char* folder;
    const char* judgement;
  } cases[] = {
      {"C:\\", "protected C:\\"},
      {"D:\\", "protected D:\\"},
      {"C:\\WINDOWS", "protected C:\\WINDOWS"},
      {"C:\\WINDOWS\\Quenzel", "protected C:\\WINDOWS\\Quenzel"},
      {"C:\\WINDOWS\\system32\\drivers", "protected C:\\WINDOWS\\system32\\drivers"},
      {"C:\\WINDOWS\\SysWOW64", "protected C:\\WINDOWS\\SysWOW64"},
      {"C:\\WINDOWS\\Fonts", "protected C:\\WINDOWS\\Fonts"},
      {"C:\\Program Files", "protected C:\\Program Files"},
      {"C:\\Program Files\\Common Files", "protected C:\\Program Files\\Common Files"},
      {"C:\\ProgramData", "protected C:\\ProgramData"},
      {"C:\\Users", "protected C:\\Users"},
      {"C:\\Users\\me", "protected C:\\Users\\me"},
      {"C:\\Users\\someone else", "protected C:\\Users\\someone else"},
      {"C:\\Users\\Public", "protected C:\\Users\\Public"},
      {"C:\\Users\\me\\Desktop", "protected C:\\Users\\me\\Desktop"},
      {"C:\\Users\\me\\Documents", "protected C:\\Users\\me\\Documents"},
      {"C:\\Users\\me\\AppData", "protected C:\\Users\\me\\AppData"},  // holds AppData\Roaming
      {"C:\\Users\\me\\Start Menu\\Programs", "protected C:\\Users\\me\\Start Menu\\Programs"},
      {"C:\\Users\\me\\Start Menu\\Programs\\Startup",
       "protected C:\\Users\\me\\Start Menu\\Programs\\Startup"},
      {"C:\\TEMP", "protected C:\\TEMP"},
      {"C:\\TEMP\\pl_temp\\Quenzel", "protected C:\\TEMP\\pl_temp\\Quenzel"},  // setup deletes pl_temp
      // Other names of the same folders.
      {"C:\\PROGRA~1", "protected C:\\Program Files"},
      {"c:\\progra~1\\", "protected C:\\Program Files"},
      {"C:\\program files\\common files", "protected C:\\Program Files\\Common Files"},
      {"C:/Program Files", "protected C:\\Program Files"},
      {"C:\\Users/someone else", "protected C:\\Users\\someone else"},
      {"C:\\Users\\\\me\\Desktop\\\\", "protected C:\\Users\\me\\Desktop"},
      // Forms the system would read as another folder than they say.
      {"C:\\Program Files.", "not plain "},
      {"C:\\Program Files ", "not plain "},
      {"C:\\WINDOWS.\\Quenzel", "not plain "},
      {"\\\\?\\C:\\WINDOWS", "not plain "},
      {"\\\\localhost\\C$\\WINDOWS", "not plain "},
      {"\\\\127.0.0.1\\C$\\Users\\me", "not plain "},
      {"\\\\?\\UNC\\localhost\\C$", "not plain "},
      {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1", "not plain "},
      {"\\\\.\\C:", "not plain "},
      {"C:", "not plain "},
      {"C:WINDOWS", "not plain "},
      {"WINDOWS", "not plain "},
      {"\\WINDOWS", "not plain "},
      {"C:\\WINDOWS\\..", "not plain "},
      {"C:\\Users\\me\\.\\Desktop", "not plain "},
      {"C:\\Games\\aux", "not plain "},
      {"C:\\Games:stream", "not plain "},
      {"", "not plain "},
      // What may be a product's folder.
      {"C:\\Program Files\\Quenzel", "allowed C:\\Program Files\\Quenzel"},
      {"C:\\PROGRA~1\\Quenzel\\", "allowed C:\\Program Files\\Quenzel"},
      {"C:\\Program Files\\Common Files\\Quenzel", "allowed C:\\Program Files\\Common Files\\Quenzel"},
      {"C:\\ProgramData\\Quenzel", "allowed C:\\ProgramData\\Quenzel"},
      {"C:\\Users\\me\\Games\\Quenzel", "allowed C:\\Users\\me\\Games\\Quenzel"},
      {"C:\\TEMP\\Quenzel", "allowed C:\\TEMP\\Quenzel"},
      {"C:\\TEMPO", "allowed C:\\TEMPO"},
      {"C:\\WINDOWS2\\Quenzel", "allowed C:\\WINDOWS2\\Quenzel"},
      {"D:\\Quenzel", "allowed D:\\Quenzel"},
      {"d:\\Quenzel", "allowed D:\\Quenzel"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.judgement, judged(c.folder)) << c.folder;
}

// Links and second names of a folder lead to it as well as its own path:
// the old profile folder's junction, the documents' junction in the
// profile, a user's own link, a drive letter given to a folder.
TEST_F(Folders, AProtectedFolderReachedThroughALinkOrASecondNameIsProtected) {
  system.folders.insert("D:");
  system.folders.insert("C:\\Users\\me\\Documents");
  system.folders.insert("C:\\Users\\me\\Games");
  system.links["C:\\Documents and Settings"] = "C:\\Users";
  system.links["C:\\Users\\me\\My Documents"] = "C:\\Users\\me\\Documents";
  system.links["D:\\Desk"] = "C:\\Users\\me\\Desktop";
  system.links["D:\\Play"] = "C:\\Users\\me\\Games";
  system.links["S:"] = "C:\\Users\\me";  // a drive letter given to the profile
  const struct {
    const char* folder;
    const char* judgement;
  } cases[] = {
      {"C:\\Documents and Settings\\me\\Desktop",
       "through a link C:\\Documents and Settings\\me\\Desktop (link C:\\Documents and Settings)"},
      {"C:\\Documents and Settings\\me",
       "through a link C:\\Documents and Settings\\me (link C:\\Documents and Settings)"},
      {"C:\\Documents and Settings\\me\\Games\\Quenzel",
       "through a link C:\\Documents and Settings\\me\\Games\\Quenzel (link C:\\Documents and Settings)"},
      // The link itself: judged by what it leads to; setup refuses it all the same.
      {"C:\\Users\\me\\My Documents",
       "protected C:\\Users\\me\\My Documents (link C:\\Users\\me\\My Documents)"},
      {"D:\\Desk", "protected D:\\Desk (link D:\\Desk)"},
      {"D:\\Play", "allowed D:\\Play (link D:\\Play)"},
      {"D:\\Play\\Quenzel", "through a link D:\\Play\\Quenzel (link D:\\Play)"},
      // No link on the way: only the identity tells.
      {"S:\\Desktop", "protected S:\\Desktop"},
      {"S:\\Documents", "protected S:\\Documents"},
      {"S:\\Games", "allowed S:\\Games"},
      {"S:\\Games\\Quenzel", "allowed S:\\Games\\Quenzel"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.judgement, judged(c.folder)) << c.folder;
}

// Folders the system knows without a shell folder number.
TEST_F(Folders, KnownFoldersAreProtected) {
  system.knownFolderPaths = {"C:\\Users\\me\\Downloads", "C:\\Users\\me\\Saved Games",
                             "C:\\Users\\me\\Links",     "C:\\Users\\me\\Contacts",
                             "C:\\Users\\me\\Searches",  "D:\\Shared\\Downloads"};
  for (const std::string& folder : system.knownFolderPaths) system.folders.insert(folder);
  EXPECT_EQ("protected C:\\Users\\me\\Downloads", judged("C:\\Users\\me\\Downloads\\"));
  EXPECT_EQ("protected C:\\Users\\me\\Saved Games", judged("C:\\Users\\me\\Saved Games"));
  EXPECT_EQ("protected C:\\Users\\me\\Searches", judged("C:\\Users\\me\\Searches"));
  EXPECT_EQ("protected D:\\Shared", judged("D:\\Shared"));
  EXPECT_EQ("allowed C:\\Users\\me\\Downloads\\Quenzel", judged("C:\\Users\\me\\Downloads\\Quenzel"));
  system.knownFolderPaths.clear();
  EXPECT_EQ("allowed C:\\Users\\me\\Downloads", judged("C:\\Users\\me\\Downloads"));
}

TEST_F(Folders, TheSystemsOwnFolderNamesAreResolvedToo) {
  // Older systems keep the folders of the programs under their short names.
  auto& values = system.registry["HKLM\\Software\\Microsoft\\Windows\\CurrentVersion"];
  values.erase("ProgramFilesPath");
  values["ProgramFilesDir"].type = 1;
  values["ProgramFilesDir"].text = "C:\\PROGRA~1";
  values["CommonFilesDir"].text = "C:\\PROGRA~1\\COMMON~1";
  system.shortNames["C:\\Program Files\\COMMON~1"] = "C:\\Program Files\\Common Files";
  system.windowsPath = "c:\\windows\\";
  EXPECT_EQ("protected C:\\Program Files\\Common Files", judged("C:\\Program Files\\Common Files"));
  EXPECT_EQ("protected C:\\WINDOWS\\Quenzel", judged("C:\\WINDOWS\\Quenzel"));
  EXPECT_EQ("allowed C:\\Program Files\\Quenzel", judged("C:\\Program Files\\Quenzel"));
}

// The uninstaller asks the same question before it deletes anything.
TEST_F(Folders, TheUninstallerDeletesNoProtectedFolderUnderAnyName) {
  system.addFile("C:\\Program Files\\Other\\other.exe", "MZ");
  system.addFile("C:\\WINDOWS\\win.ini", "[windows]");
  system.addFile("C:\\Users\\someone else\\letter.txt", "Dear");
  system.registry["HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenzel"];
  const char* folders[] = {
      "C:\\PROGRA~1",
      "C:\\Program Files.",
      "\\\\?\\C:\\WINDOWS",
      "\\\\localhost\\C$\\WINDOWS",
      "\\\\127.0.0.1\\C$\\Users\\me",
      "C:\\Users/someone else",
      "\\\\?\\UNC\\localhost\\C$",
      "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1",
      "C:\\Users\\me\\Desktop",
      "C:\\ProgramData",
      "C:\\Program Files\\Common Files",
      "C:\\WINDOWS\\SysWOW64",
  };
  for (const char* folder : folders) {
    std::string log = std::string(folder) + "\\Uninst.log";
    system.addFile(log, "Quenzel\nDon'tCheckProgramNotRunning\n0\n0\n");
    system.journal.clear();
    struct : uninstaller::UninstallerUi {
      bool ask(const support::String&, const support::String&) override { return ++questions, true; }
      void tell(const support::String& text, const support::String&, uninstaller::Icon) override {
        told = text.c_str();
      }
      void showError(const support::Exception& error) override { told = error.message().c_str(); }
      int questions = 0;
      std::string told;
    } ui;
    EXPECT_EQ(1, uninstaller::runUninstaller(system, ui, log.c_str())) << folder;
    EXPECT_NE(std::string::npos, ui.told.find("is never deleted, so nothing was removed.")) << folder;
    EXPECT_EQ(0, ui.questions) << folder;
    EXPECT_TRUE(system.journal.empty()) << folder << ": " << system.journal.front();
  }
  EXPECT_TRUE(system.files.count("C:\\Program Files\\Other\\other.exe"));
  EXPECT_TRUE(system.files.count("C:\\WINDOWS\\win.ini"));
  EXPECT_TRUE(system.files.count("C:\\Users\\someone else\\letter.txt"));
}

// Quenzel installed through the destination page and removed again, on a
// system where C:\Games holds the user's games.
class InstallAndRemove : public testing::Test {
 protected:
  InstallAndRemove() {
    setup::Header& header = content.header;
    header.productName = "Quenzel";
    header.productVersion = "2.1";
    header.programFile = "Quenzel.exe";
    header.destinationPage = true;
    header.desktopShortcut = true;
    content.uninstaller = samples::bytesOf("MZ uninstaller");
    const std::string program = "MZ program";
    const std::string page = "<html>";
    content.files.push_back(samples::entry("Quenzel.exe", program, 0));
    content.files.push_back(samples::entry("index.htm", page, 0, "help\\"));
    content.fileData = samples::bytesOf(program + page);
    system.addFile("C:\\Games\\chess.exe", "MZ chess");
    system.folders.insert("D:");
  }

  // The page left with each text in turn, as the user presses Next again
  // after a refusal; returns the errors of the run.
  std::vector<std::string> install(const std::vector<std::string>& typed) {
    packer::PackageWriter writer(packer::Compression::Zlib);
    std::string path = folder.write(
        "setup.exe", packer::appendPackage(samples::bytesOf(samples::kStub), writer.write(content)));
    ui.wizardUser = [typed](setup::Wizard& wizard) {
      for (const std::string& text : typed) {
        if (wizard.leaveDestination(text.c_str()).leave) return true;
      }
      return false;
    };
    EXPECT_EQ(0, setup::runInstaller(system, ui, path.c_str()));
    return ui.errors;
  }

  // The log path the uninstall command names.
  std::string registeredLog() const {
    const FakeSystem::Value* command =
        system.value(setup::Hive::LocalMachine,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenzel", "UninstallString");
    if (!command) return "(not registered)";
    std::string log = command->text.substr(command->text.find("PLUnInst.exe") + 12);
    log.erase(0, log.find_first_not_of(" \""));
    log.erase(log.find_last_not_of(" \"") + 1);
    return log;
  }

  TempFolder folder;
  packer::PackageContent content;
  FakeSystem system;
  FakeUi ui;
};

// Whatever the destination page accepts installs there and is removed
// from there, leaving every other file and folder as it was. The log does
// not name the parent folders setup created on the way: they stay, empty.
TEST_F(InstallAndRemove, EveryAcceptedDestinationInstallsAndRemovesCleanly) {
  const struct {
    std::vector<std::string> typed;
    const char* folder;
    std::set<std::string> emptyParentsLeft;
  } cases[] = {
      {{"C:\\Games\\Quenzel\\\\"}, "C:\\Games\\Quenzel", {}},
      {{"C:/Games/Quenzel"}, "C:\\Games\\Quenzel", {}},
      {{"c:\\GAMES\\\\Quenzel"}, "C:\\Games\\Quenzel", {}},
      {{"C:\\PROGRA~1\\Quenzel"}, "C:\\Program Files\\Quenzel", {}},
      {{"D:\\Music\\Quenzel\\"}, "D:\\Music\\Quenzel", {"D:\\Music"}},
      // Refused, then the new folder shown is taken.
      {{"Games\\Quenzel", "C:Games\\Quenzel", "D:\\", "C:\\Games\\Quenzel ", "C:\\Games",
        "C:\\Games\\Quenzel"},
       "C:\\Games\\Quenzel",
       {}},
  };
  for (const auto& c : cases) {
    system.files.erase("C:\\WINDOWS\\PLUnInst.exe");  // written by each installation, kept by removal
    const auto filesBefore = system.files;
    const auto foldersBefore = system.folders;
    const auto registryBefore = system.registry;
    ui = FakeUi();

    EXPECT_TRUE(install(c.typed).empty()) << c.folder << ": " << ui.errors.front();
    const std::string folder = c.folder;
    EXPECT_TRUE(system.files.count(folder + "\\Quenzel.exe")) << folder;
    EXPECT_TRUE(system.files.count(folder + "\\help\\index.htm")) << folder;
    EXPECT_EQ(folder + "\\Uninst.log", registeredLog());
    EXPECT_TRUE(system.journal.end() != std::find(system.journal.begin(), system.journal.end(),
                                                  "shortcut C:\\Users\\me\\Desktop\\Quenzel.lnk -> " +
                                                      folder + "\\Quenzel.exe in " + folder))
        << folder;

    struct : uninstaller::UninstallerUi {
      bool ask(const support::String&, const support::String&) override { return true; }
      void tell(const support::String& text, const support::String&, uninstaller::Icon) override {
        told.push_back(text.c_str());
      }
      void showError(const support::Exception& error) override { told.push_back(error.message().c_str()); }
      std::vector<std::string> told;
    } uninstallerUi;
    EXPECT_EQ(0, uninstaller::runUninstaller(system, uninstallerUi, registeredLog().c_str())) << folder;
    EXPECT_EQ((std::vector<std::string>{"Quenzel has been successfully removed from your computer."}),
              uninstallerUi.told)
        << folder;

    auto filesAfter = system.files;
    filesAfter.erase("C:\\WINDOWS\\PLUnInst.exe");
    std::vector<std::string> left;
    for (const auto& [path, file] : filesAfter) {
      if (!filesBefore.count(path)) left.push_back(path);
    }
    for (const auto& [path, file] : filesBefore) {
      if (!filesAfter.count(path)) left.push_back("lost " + path);
    }
    EXPECT_EQ(std::vector<std::string>(), left) << folder;
    std::set<std::string> foldersLeft;
    std::set_difference(system.folders.begin(), system.folders.end(), foldersBefore.begin(),
                        foldersBefore.end(), std::inserter(foldersLeft, foldersLeft.end()));
    EXPECT_EQ(c.emptyParentsLeft, foldersLeft) << folder;
    EXPECT_TRUE(std::includes(system.folders.begin(), system.folders.end(), foldersBefore.begin(),
                              foldersBefore.end()))
        << folder;
    for (const std::string& parent : foldersLeft) system.folders.erase(parent);
    EXPECT_EQ(registryBefore.size(), system.registry.size()) << folder;
  }
}

}  // namespace
