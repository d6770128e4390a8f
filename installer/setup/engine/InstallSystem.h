#pragma once

#include "setup/package/PackageFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the installation asks of the operating system. The Win32 layer
// implements it for setup.exe; tests implement it in memory.
namespace setup {

enum class Hive { CurrentUser, LocalMachine, ClassesRoot };

// An open registry key, closed when destroyed. A name of "" is the key's
// default value.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual bool readNumber(const String& name, std::uint32_t& value) = 0;
  // A 4-byte value stored with the given registry type.
  virtual bool writeNumber(const String& name, std::uint32_t value, std::int32_t type) = 0;
  // Fails when the value is missing, not text, or longer than maxBytes.
  virtual bool readText(const String& name, String& value, int maxBytes) = 0;
  virtual bool writeText(const String& name, const String& value) = 0;
  virtual bool deleteValue(const String& name) = 0;
  // Creates the sub-key or opens it when it exists; nullptr on failure.
  virtual std::unique_ptr<RegistryKey> createSubKey(const String& path) = 0;
};

struct SystemVersion {
  bool ntPlatform = true;
  unsigned major = 5;
};

enum class ShortcutResult { Created, Failed, NoShellLink };

// A path as the file system spells it, in UTF-16. A folder may hold names
// the ANSI code page cannot spell ("\u66f2.qzn" on a Western system); what
// walks folders and deletes in them goes by these, so it can name them.
using WidePath = std::u16string;

// One entry of a folder listing. A link (a junction or symbolic link) is
// listed with the kind of what it points to.
struct FolderEntry {
  WidePath name;
  bool folder = false;
  bool link = false;
};

// What a file or folder is, whatever path names it: two paths name the
// same folder exactly when their identities are equal (the volume's serial
// number and the file index on it).
struct FileIdentity {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity& other) const { return volume == other.volume && index == other.index; }
};

// How long a started program is waited for: asked between short waits,
// with the milliseconds waited so far. false stops waiting; the program
// runs on by itself.
class ProgramWait {
 public:
  virtual ~ProgramWait() = default;
  virtual bool keepWaiting(unsigned waitedMilliseconds) = 0;
};

// Shell special folders, by their system numbers.
constexpr int kProgramsFolder = 2;
constexpr int kDesktopFolder = 0;
constexpr int kStartupFolder = 7;
constexpr int kFontsFolder = 20;

class InstallSystem {
 public:
  virtual ~InstallSystem() = default;

  // COM and the common controls for the run; "Unable to initialise COM.".
  virtual void startSession() = 0;
  virtual void endSession() = 0;

  // Each "" when the system cannot name the folder.
  virtual String windowsFolder() = 0;
  virtual String systemFolder() = 0;
  virtual String specialFolder(int folder) = 0;
  // The user's temp path, ending with a backslash.
  virtual String tempPath() = 0;
  virtual String expandEnvironment(const String& text) = 0;
  // The paths of the system's known folders (Downloads, Saved Games...,
  // and those the shell folder numbers name too); none on systems before
  // known folders, or for a folder without a path.
  virtual std::vector<String> knownFolders() = 0;
  virtual SystemVersion version() = 0;

  // The key opened for reading only; nullptr when it cannot be.
  virtual std::unique_ptr<RegistryKey> openKey(Hive hive, const String& path) = 0;
  // Created when missing, opened otherwise; nullptr on failure.
  virtual std::unique_ptr<RegistryKey> createKey(Hive hive, const String& path) = 0;
  // An existing key opened for reading and writing; nullptr when it cannot be.
  virtual std::unique_ptr<RegistryKey> openKeyForWriting(Hive hive, const String& path) = 0;
  // Deletes a key that has no sub-keys; false when it cannot.
  virtual bool deleteKey(Hive hive, const String& path) = 0;

  virtual bool exists(const String& path) = 0;
  virtual bool createFolder(const String& path) = 0;
  // Creates or truncates the file and writes it in one call; throws
  // "Unable to open file." or "Error writing to file.".
  virtual void writeFile(const String& path, const unsigned char* data, std::size_t size) = 0;
  // The same, then sets only the file's last-write time, through the same
  // handle; a time the system refuses leaves the time of writing.
  virtual void writeFile(const String& path, const unsigned char* data, std::size_t size,
                         const support::FileTime& writeTime) = 0;
  // From the file's version resource; false when it has none.
  virtual bool readVersion(const String& path, FileVersion& version) = 0;
  virtual String shortPath(const String& path) = 0;
  // The path as the system resolves it: its full path, with the long name
  // of every part that exists ("C:\PROGRA~1\New" is "C:\Program Files\New").
  // "" when the system cannot resolve it.
  virtual String longFullPath(const String& path) = 0;
  // Schedules, for the next restart, the move of waiting onto target,
  // replacing it. One request: when it fails, nothing is scheduled.
  virtual bool replaceAtRestart(const String& waiting, const String& target) = 0;
  // false when the file cannot be read (for instance, it does not exist)
  // or holds more than maxBytes, which no text file of ours does.
  virtual bool readTextFile(const String& path, String& text, std::size_t maxBytes) = 0;
  // An ANSI path as the system reads it, and a wide one as the ANSI code
  // page spells it ("?" for what it cannot), for messages.
  virtual WidePath widePath(const String& path) = 0;
  virtual String ansiText(const WidePath& path) = 0;
  // The entries of a folder as "%s\*" lists them, "." and ".." included.
  virtual std::vector<FolderEntry> folderEntries(const WidePath& folder) = 0;
  // The identity of what the path names, links followed; false when it
  // does not exist or the system cannot tell.
  virtual bool identityOf(const String& path, FileIdentity& identity) = 0;
  // Whether the path itself is a link; the link is not followed.
  virtual bool isLink(const WidePath& path) = 0;
  // Removes a link itself, never what it points to.
  virtual bool removeLink(const WidePath& path) = 0;
  // Makes the file a normal one (not read-only) and deletes it.
  virtual bool deleteFile(const WidePath& path) = 0;
  // Removes an empty folder.
  virtual bool removeFolder(const WidePath& path) = 0;

  // Starts a file with the shell's "open" verb in a normally shown window;
  // false when the shell reports failure. With a wait, returns when the
  // started process has ended or the wait stops; the windows of the run
  // go on handling their messages meanwhile.
  virtual bool openWithShell(const String& file, const String& parameters, const String& folder,
                             ProgramWait* wait) = 0;
  // Posts a close request to the top-level window of that class, if any.
  virtual void closeWindowOfClass(const String& windowClass) = 0;
  virtual ShortcutResult createShortcut(const String& link, const String& target, const String& folder) = 0;
  virtual void notifyAssociationsChanged() = 0;
  virtual void restartWindows() = 0;
};

}  // namespace setup
