#pragma once

#include "support/String.h"

// Command lines as the uninstaller meets them: its own argument, the
// uninstall key's command and a file type's open command.
namespace uninstaller {

using support::String;

// The text without the blanks around it and without the quotes a shell or
// a script puts around a path that holds spaces.
String unquoted(const String& text);

// The program a command line starts and the text it is given, each
// unquoted. The program ends behind the closing quote of a quoted one;
// otherwise, as Windows tries the blanks in turn, behind the first ".exe"
// that a blank or the end follows, so that a path with blanks is taken
// whole; without one, at the first blank.
String programOf(const String& command);
String argumentsOf(const String& command);

}  // namespace uninstaller
