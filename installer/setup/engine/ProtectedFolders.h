#pragma once

#include "InstallSystem.h"

// Which folders may be a product's folder: the folder the wizard installs
// into and the uninstaller later removes. Folders are compared by what they
// are, never only by the text that names them: "C:\PROGRA~1",
// "C:/Program Files" and "c:\program files\" are all the Program Files
// folder, and so is any other path that leads to it (a second drive letter
// for the same folder): where the system can tell, two folders are the
// same when their identities (volume and file index) are.
namespace setup {

enum class FolderVerdict {
  Allowed,
  // Not a full path of plain names on a drive: relative ("Games\Quenzel")
  // or drive-relative ("C:Games"), a network or device path, "\\?\", a
  // name ending with a dot or a blank, "." or "..", a character or device
  // name no file name may hold.
  NotPlain,
  // A drive, a folder of Windows, of the programs or of a user, or a
  // folder that holds one of them.
  Protected,
  // A folder above it is a link (a junction or a symbolic link): the path
  // leads somewhere else than it says, and any user may have made it.
  ThroughLink,
};

struct FolderJudgement {
  FolderVerdict verdict = FolderVerdict::NotPlain;
  // The folder as the system names it; empty when NotPlain.
  String canonical;
  // For ThroughLink the link on the way; else when the folder is itself a
  // link, the folder; empty otherwise.
  String link;
  bool isLink() const { return !link.isEmpty(); }
};

// The path with its drive letter a capital, "/" read as "\", runs of
// separators as one and trailing separators dropped, a drive's root
// keeping its "\" ("C:\"). Empty when the path is not a full path of plain
// names on a drive.
String plainFolderPath(const String& path);

// The folder's one name: its plain form, resolved by the system to a full
// path with the long name of every part that exists. Empty when the path
// is not plain, or the system's answer is not.
String canonicalFolder(InstallSystem& system, const String& path);

// Whether the folder may be a product's folder, and its canonical form.
// A folder that is itself a link is judged by what it leads to; setup
// refuses it too (judgement.isLink()).
FolderJudgement judgeProductFolder(InstallSystem& system, const String& folder);

// The first folder of a canonical path, from the drive down to the path
// itself, that is a link; empty when there is none.
String firstLinkOnTheWay(InstallSystem& system, const String& canonical);

// The folder holding a canonical folder, a drive's root for a folder on
// it; and the last name of a canonical folder.
String parentFolder(const String& canonical);
String folderName(const String& canonical);

// Whether two names, or two canonical paths, are the same, letters
// compared in either case.
bool isSameName(const String& one, const String& other);

// Whether inner is outer or lies below it: two canonical paths, letters
// compared in either case.
bool isSameOrBelow(const String& inner, const String& outer);

}  // namespace setup
