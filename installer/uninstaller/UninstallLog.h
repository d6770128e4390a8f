#pragma once

#include "lib/String.h"

#include <vector>

// The uninstall log setup.exe writes into the destination folder, read back
// whole and checked before the uninstaller changes anything.
namespace uninstaller {

using OrvLib::String;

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
};

// The log as setup.exe writes it: every line ended by LF; the product name,
// "CheckProgramNotRunning" (then the window class) or
// "Don'tCheckProgramNotRunning", the shortcut count in decimal and as many
// paths, the shared count and as many paths, then, when setup registered
// file types, their count and for each its extension key and type name,
// and nothing after them. false for any other text: a log cut short, a
// count that does not match its lines, a line where a count belongs.
bool parseUninstallLog(const String& text, UninstallLog& log);

}  // namespace uninstaller
