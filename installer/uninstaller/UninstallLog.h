#pragma once

#include "support/String.h"

#include <vector>

// The uninstall log setup.exe writes into the destination folder, read back
// whole and checked before the uninstaller changes anything.
namespace uninstaller {

using support::String;

// A file type setup registered: the extension's key (".qzn") and the type
// it names.
struct LoggedFileType {
  String extensionKey;
  String typeName;
};

struct UninstallLog {
  String productName;
  bool closeRunningProgram = false;
  String windowClass;
  std::vector<String> shortcuts;
  std::vector<String> shared;
  std::vector<LoggedFileType> fileTypes;  // none in logs of older setups
  // The files setup wrote into the log's folder, relative to it. Logs of
  // older setups have no such record: their whole folder goes.
  bool recordsFiles = false;
  std::vector<String> installedFiles;
};

// The log as setup.exe writes it: every line ended by LF; the product name,
// "CheckProgramNotRunning" (then the window class) or
// "Don'tCheckProgramNotRunning", the shortcut count in decimal and as many
// paths, the shared count and as many paths, then the file types' count
// and for each its extension key and type name, then the count of the
// files written into the folder and as many paths relative to it, and
// nothing after them. Older setups ended the log after the file types, or
// when they registered none, after the shared paths. false for any other text: a log cut short, a
// count that does not match its lines, a line where a count belongs.
bool parseUninstallLog(const String& text, UninstallLog& log);

}  // namespace uninstaller
