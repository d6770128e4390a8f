#include "Manifest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <string>

namespace {

// utimes takes the access time first and the modification time second; both get the same value
// here. It must run after the file is written, because writing would set the modification time to
// the present again.
void setModified(const std::string& path, time_t seconds) {
  struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimes(path.c_str(), times);
}

class ManifestTest : public testing::Test {
 protected:
  // googletest runs this before each test on a new fixture object, so no test sees files left by
  // another. The directory named "folder" exists so that naming it as an input file gives the "is
  // a folder, not a file" message instead of "cannot be read".
  void SetUp() override {
    folder.write("PLUnInst.exe", std::string("MZ uninstaller"));
    // The size and time come back in EverySettingReachesThePackage, so a change here must be made
    // there too. write() returns the path of the new file, which goes straight into setModified.
    setModified(folder.write("instrubank.ini", std::string(6693, 'i')), 946756800);  // 1 Jan 2000 20:00 UTC
    setModified(folder.write("comctl32.ocx", std::string("MZ component")),
                978307198);  // 31 Dec 2000 23:59:58
    folder.write("licence.txt", std::string("Terms\r\n"));
    ::mkdir(folder.file("folder").c_str(), 0755);
  }

  // The second argument is the folder against which file names in the manifest are resolved:
  // "missing.exe" is reported as "<folder>/missing.exe".
  packer::LoadedManifest parse(const std::string& text) { return packer::parseManifest(text, folder.path()); }

  // The message, with the test's folder written as <folder>.
  std::string failure(const std::string& text) {
    // Only PackerError is caught. Another exception type leaves this function and makes the
    // running test fail by itself.
    try {
      parse(text);
    } catch (const packer::PackerError& error) {
      std::string message = error.what();
      // Searches from the start again after each replacement until the path no longer occurs, so a
      // message naming the folder more than once is covered. This lets the tables hold fixed texts
      // although the folder's path is only known at run time.
      for (std::size_t at; (at = message.find(folder.path())) != std::string::npos;)
        message.replace(at, folder.path().size(), "<folder>");
      return message;
    }
    // Empty means the manifest was accepted. Searching an empty string for a non-empty fragment
    // gives npos, so a case that should be refused but is not fails its EXPECT_NE.
    return "";
  }

  TempFolder folder;
};

// A raw string, so backslashes stand as they would in a manifest on disk. The lines above the
// first section describe the product as a whole. "on" is used once beside "yes" to show that both
// switch a setting on.
const char* const kManifest = R"(# Quenzel 2.1
product = Quenzel
version = 2.1
welcome-page = yes
destination-page = yes
shortcuts-page = yes
licence = licence.txt
programs-shortcut = yes
desktop-shortcut = no
startup-shortcut = on
run-when-done = no
close-running-program = yes
window-class = ThunderRT6FormDC
program-file = Quenzel.exe
uninstaller = PLUnInst.exe
compression = stored

[file]
source = instrubank.ini

[file]
source = comctl32.ocx
name = COMCTL32.OCX
destination = system
folder = sub\deeper
version = 6.0.81.5
replace-at-restart = yes
register = yes
shared = yes

[registry current-user]
key = Software\Quenzel
value = text Songs=<Destination>\songs
value = number Count=3
value = 3 Raw=17

[registry local-machine]
key = Software\Quenzel\Empty

[association]
extension = qzn
type = Quenzel.Song
description = Quenzel song
command = "<Destination>\Quenzel.exe"
icon = <Destination>\Quenzel.exe
icon-index = 1

[run]
file = <Temp>\runtime.exe
parameters = /q /r:n
before-windows-2000 = yes
)";

TEST_F(ManifestTest, EverySettingReachesThePackage) {
  packer::LoadedManifest manifest = parse(kManifest);
  const packer::PackageContent& content = manifest.content;
  EXPECT_EQ(packer::Compression::Stored, manifest.compression);
  EXPECT_STREQ("Quenzel", content.header.productName.c_str());
  EXPECT_STREQ("2.1", content.header.productVersion.c_str());
  EXPECT_TRUE(content.header.welcomePage && content.header.destinationPage && content.header.shortcutsPage);
  EXPECT_TRUE(content.header.licence);
  EXPECT_EQ("Terms\r\n", content.licence);
  EXPECT_TRUE(content.header.programsShortcut && content.header.startupShortcut);
  EXPECT_FALSE(content.header.desktopShortcut || content.header.runWhenDone);
  EXPECT_TRUE(content.header.closeRunningProgram);
  EXPECT_STREQ("ThunderRT6FormDC", content.header.windowClass.c_str());
  EXPECT_STREQ("Quenzel.exe", content.header.programFile.c_str());
  EXPECT_EQ(setup::Bytes({'M', 'Z', ' ', 'u', 'n', 'i', 'n', 's', 't', 'a', 'l', 'l', 'e', 'r'}),
            content.uninstaller);

  ASSERT_EQ(2u, content.files.size());
  const setup::FileEntry& bank = content.files[0];
  EXPECT_STREQ("instrubank.ini", bank.name.c_str());
  EXPECT_EQ(6693, bank.size);
  EXPECT_EQ(0, bank.destinationType);
  EXPECT_STREQ("", bank.subFolder.c_str());
  EXPECT_TRUE(bank.time == (support::FileTime{1, 2, 2000, 20, 0, 0}));
  EXPECT_FALSE(bank.versionCheck || bank.replaceAtRestart || bank.selfRegister || bank.shared);
  const setup::FileEntry& component = content.files[1];
  EXPECT_STREQ("COMCTL32.OCX", component.name.c_str());
  EXPECT_EQ(2, component.destinationType);
  EXPECT_STREQ("sub\\deeper\\", component.subFolder.c_str());
  EXPECT_TRUE(component.time == (support::FileTime{31, 13, 2000, 23, 59, 58}));
  EXPECT_TRUE(component.versionCheck);
  EXPECT_TRUE(component.version == (setup::FileVersion{6, 0, 81, 5}));
  EXPECT_TRUE(component.replaceAtRestart && component.selfRegister && component.shared);
  EXPECT_EQ(6693u + 12u, content.fileData.size());
  EXPECT_EQ(std::string("MZ component"), std::string(content.fileData.end() - 12, content.fileData.end()));

  ASSERT_EQ(1u, content.userRegistry.size());
  EXPECT_STREQ("Software\\Quenzel", content.userRegistry[0].path.c_str());
  ASSERT_EQ(3u, content.userRegistry[0].values.size());
  EXPECT_EQ(1, content.userRegistry[0].values[0].type);
  EXPECT_STREQ("Songs=<Destination>\\songs", content.userRegistry[0].values[0].text.c_str());
  EXPECT_EQ(4, content.userRegistry[0].values[1].type);
  EXPECT_EQ(3, content.userRegistry[0].values[2].type);
  EXPECT_STREQ("Raw=17", content.userRegistry[0].values[2].text.c_str());
  ASSERT_EQ(1u, content.machineRegistry.size());
  EXPECT_TRUE(content.machineRegistry[0].values.empty());

  ASSERT_EQ(1u, content.associations.size());
  EXPECT_STREQ("\"<Destination>\\Quenzel.exe\"", content.associations[0].command.c_str());
  EXPECT_EQ(1, content.associations[0].iconIndex);
  ASSERT_EQ(1u, content.runList.size());
  EXPECT_STREQ("/q /r:n", content.runList[0].parameters.c_str());
  EXPECT_TRUE(content.runList[0].onlyBeforeWindows2000);
}

// A manifest text and a fragment that its error message must contain. The fragment need not be the
// whole message, so some cases leave out the line number or the end.
struct RefusedCase {
  const char* manifest;
  const char* message;
};

// The accepted range runs from -2147483648 to 4294967295, signed and unsigned 32-bit numbers
// together. "Words=3 apples" passes because its type is text; the same data as a number is refused
// in the next test.
TEST_F(ManifestTest, NumberValuesTakeAny32BitNumber) {
  packer::LoadedManifest manifest = parse(
      "product = Quenzel\nuninstaller = PLUnInst.exe\n"
      "[registry current-user]\nkey = Software\\Q\n"
      "value = number Negative=-1\nvalue = number Largest=4294967295\n"
      "value = 11 Spaced= -2147483648 \nvalue = text Words=3 apples\n");
  ASSERT_EQ(4u, manifest.content.userRegistry.at(0).values.size());
  // The space after the equals sign belongs to the data and is kept, while the one at the end of
  // the line is dropped.
  EXPECT_STREQ("Spaced= -2147483648", manifest.content.userRegistry[0].values[2].text.c_str());
}

TEST_F(ManifestTest, RefusesWhatItCannotHonourWithTheLine) {
  const std::string head = "product = Quenzel\nuninstaller = PLUnInst.exe\n";
  const std::string name261(261, 'n');
  // Faults in the settings above the sections. Many cases have no uninstaller and still expect the
  // message about their own line, so a bad line must be reported before the check for missing
  // required settings.
  const RefusedCase cases[] = {
      {"uninstaller = PLUnInst.exe\n", "\"product\" must be given"},
      {"product = Quenzel\n", "\"uninstaller\" must name"},
      {"product = Quenzel\nuninstaller = missing.exe\n",
       "manifest:2: uninstaller \"<folder>/missing.exe\" cannot be read: No such file"},
      {"product = Quenzel\nuninstaller = folder\n",
       "manifest:2: uninstaller \"<folder>/folder\" is a folder, not a file"},
      {"product = Quenzel\nlicence = folder\n",
       "manifest:2: licence file \"<folder>/folder\" is a folder, not a file"},
      {"product = Quenzel\nclose-running-program = yes\nuninstaller = PLUnInst.exe\n",
       "manifest:2: close-running-program needs the window-class of the running program"},
      {"product = A product name thirty-one chars\n",
       "manifest:1: product \"A product name thirty-one chars\" is longer than 30"},
      {"product = Quenzel\nprogram-file = a-program-file-name-of-31-ch.exe\n", "manifest:2: program file"},
      {"product = Quenzel\nwindow-class = ThunderRT6FormDCThunderRT6FormDC\n", "window class"},
      {"product = Quenzel\nwindow-class = Thunder\tForm\n",
       "manifest:2: window class \"Thunder\tForm\" holds a control character"},
      {"product = Quenzel\nversion = 2.1\rbeta\n",
       "manifest:2: version \"2.1\rbeta\" holds a control character"},
      {"product = ..\nuninstaller = PLUnInst.exe\n",
       "manifest:1: product \"..\" must be usable as a folder name"},
      {"product = CON\n", "manifest:1: product \"CON\" must be usable as a folder name"},
      {"product = Q|Z\n", "manifest:1: product \"Q|Z\" must be usable"},
      {"product = Quenzel\nprogram-file = ..\\..\\WINDOWS\\system32\\cmd.exe\n",
       "manifest:2: program file \"..\\..\\WINDOWS\\system32\\cmd.exe\" must be a file below the destination "
       "folder"},
      {"product = Quenzel\nprogram-file = nul.exe\n",
       "manifest:2: program file \"nul.exe\" must be a file below"},
      {"product = Quenzel\nlicence = nothing.txt\n",
       "manifest:2: licence file \"<folder>/nothing.txt\" cannot be read"},
      {"product = Quenzel\nunknown = 1\n", "manifest:2: unknown setting \"unknown\""},
      {"product = Quenzel\nwelcome-page = maybe\n", "\"maybe\" is not yes or no"},
      {"product = Quenzel\nproduct = Twice\n", "manifest:2: \"product\" is given twice"},
      {"product = Quenzel\ncompression = lzma\n", "compression \"lzma\""},
      {"product = Quenzel\n[files]\n", "manifest:2: unknown section [files]"},
      {"product = Quenzel\n[file\n", "a section title ends with ]"},
      {"product = Quenzel\njust text\n", "expected setting = value"},
  };
  for (const RefusedCase& refused : cases)
    EXPECT_NE(std::string::npos, failure(refused.manifest).find(refused.message))
        << refused.manifest << " gave: " << failure(refused.manifest);

  const RefusedCase fileCases[] = {
      {"[file]\nname = x\n", "manifest:3: this [file] has no source"},
      {"[file]\nsource = missing.dll\n", "manifest:4: file \"<folder>/missing.dll\" cannot be read"},
      {"[file]\nname = x.dll\nsource = folder\n",
       "manifest:5: file \"<folder>/folder\" is a folder, not a file"},
      {"[file]\nsource = instrubank.ini\nname = ..\n", "must be a plain file name"},
      {"[file]\nsource = instrubank.ini\nname = a\\b\n", "must be a plain file name"},
      {"[file]\nsource = instrubank.ini\nfolder = ..\\up\n", "must be relative"},
      {"[file]\nsource = instrubank.ini\nfolder = C:\\abs\n", "must be relative"},
      {"[file]\nsource = instrubank.ini\nname = nul.txt\n", "must be a plain file name"},
      {"[file]\nsource = instrubank.ini\nname = a?.txt\n", "must be a plain file name"},
      {"[file]\nsource = instrubank.ini\nfolder = help\\com1\n", "must be relative"},
      {"[file]\nsource = instrubank.ini\ndestination = desktop\n", "destination \"desktop\""},
      {"[file]\nsource = instrubank.ini\nversion = 1.2.3\n", "version \"1.2.3\""},
      {"[file]\nsource = instrubank.ini\nversion = 1.2.3.65536\n", "version \"1.2.3.65536\""},
      {"[file]\nsource = instrubank.ini\nversion = 1.2.3.4.5\n", "version \"1.2.3.4.5\""},
      {"[file]\nsource = instrubank.ini\nversion = 1.2.3.4.\n",
       "manifest:5: version \"1.2.3.4.\" is not four numbers"},
      {"[file]\nsource = instrubank.ini\nversion = 1..2.3\n", "manifest:5: version \"1..2.3\""},
      {"[file]\nsource = instrubank.ini\nversion = .1.2.3\n", "manifest:5: version \".1.2.3\""},
      {"[registry current-user]\nvalue = text A=b\n", "a value needs a key line"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = text no-equals\n", "needs a type and name=data"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = word A=1\n", "\"word\" is not a 32-bit number"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = number Count=abc\n",
       "manifest:5: value \"number Count=abc\": \"abc\" is not a number"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = 4 Path=<Destination>\n",
       "\"<Destination>\" is not a number"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = number Big=4294967296\n",
       "\"4294967296\" is not a number"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = number Low=-2147483649\n",
       "\"-2147483649\" is not a number"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = number Sign=-\n", "\"-\" is not a number"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = number None=\n", "\"\" is not a number"},
      {"[registry local-machine]\nkey = Software\\Q\nvalue = number Half=3 apples\n",
       "\"3 apples\" is not a number"},
      {"[association]\nextension = .qzn\n", "manifest:4: extension \".qzn\" is written without its dot"},
      {"[association]\nextension = qzn\n",
       "manifest:3: this [association] needs extension, type, command and icon"},
      {"[run]\nparameters = /q\n", "manifest:3: this [run] needs a file"},
  };
  for (const RefusedCase& refused : fileCases) {
    std::string manifest = head + refused.manifest;
    EXPECT_NE(std::string::npos, failure(manifest).find(refused.message))
        << refused.manifest << " gave: " << failure(manifest);
  }
  // The texts of the lists up to the bounds setup reads them with; the
  // registry value's text is "NAME=DATA".
  const struct {
    const char* section;
    const char* line;
    // Nonzero where the limit covers more than the x's: "A=" is 2 characters of the registry text,
    // so only longest - 2 x's fit after it.
    std::size_t counted;  // characters of the line's value before the x's
    int longest;
  } bounds[] = {
      {"[registry current-user]", "key = ", 0, setup::kLongestKeyName},
      {"[registry current-user]\nkey = K", "value = text A=", 2, setup::kLongestText},
      {"[association]", "extension = ", 0, setup::kLongestKeyName},
      {"[association]", "type = ", 0, setup::kLongestKeyName},
      {"[association]", "description = ", 0, setup::kLongestText},
      {"[association]", "command = ", 0, setup::kLongestPath},
      {"[association]", "icon = ", 0, setup::kLongestPath},
      {"[run]", "file = ", 0, setup::kLongestPath},
      {"[run]", "parameters = ", 0, setup::kLongestText},
  };
  // Tests both sides of each limit, taken from the setup constants so that packer and setup cannot
  // drift apart unnoticed. One x too many must give the message with the limit in it.
  for (const auto& bound : bounds) {
    std::string manifest = head + bound.section + "\n" + bound.line;
    std::size_t fitting = static_cast<std::size_t>(bound.longest) - bound.counted;
    std::string tooLong = manifest + std::string(fitting + 1, 'x') + "\n";
    EXPECT_NE(std::string::npos, failure(tooLong).find("is longer than " + std::to_string(bound.longest)))
        << bound.line << " gave: " << failure(tooLong);
    std::string longest = manifest + std::string(fitting, 'x') + "\n";
    // A text of exactly the longest length may still be refused for another reason, for instance
    // an [association] that lacks its other settings. So only the absence of the length message is
    // checked.
    EXPECT_EQ(std::string::npos, failure(longest).find("is longer than")) << bound.line;
  }

  std::string longName = head + "[file]\nsource = instrubank.ini\nname = " + name261 + "\n";
  EXPECT_NE(std::string::npos, failure(longName).find("is longer than 260 characters"));
  // 260 letters alone would not exceed 260, so the limit counts more than the text as written; the
  // stored subfolder has a closing backslash that the manifest lacks.
  std::string longFolder = head + "[file]\nsource = instrubank.ini\nfolder = " + std::string(260, 'f') + "\n";
  EXPECT_NE(std::string::npos, failure(longFolder).find("is longer than 260 characters"));
}

}  // namespace
