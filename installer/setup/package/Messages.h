#pragma once

// The installer's messages, shared by the package reader and the
// installation so that each text exists once.
namespace setup::message {

constexpr const char* kReadError = "Error reading from file.";
constexpr const char* kNoMemory = "Unable to allocate memory.";
constexpr const char* kInflateError = "Error uncompressing data.";
constexpr const char* kUnknownDestination = "Unknown destination type.";
constexpr const char* kNoPath = "Unable to determine path.";
constexpr const char* kRestartScheduleFailed = "Unable to schedule the replacement of a file in use.";
constexpr const char* kUnsafeName = "The package names a file or folder outside the folder it installs into.";
constexpr const char* kCannotCreateFolder = "Unable to create directory.";
constexpr const char* kCannotRunProgram = "Unable to run program.";
constexpr const char* kCannotCreateShortcut = "Unable to create shortcut.";
constexpr const char* kCannotRegisterFile = "Unable to register file.";
constexpr const char* kCannotCreateKey = "Unable to create registry key.";
constexpr const char* kCannotOpenKey = "Unable to open registry key.";
constexpr const char* kCannotSaveKey = "Unable to save registry key.";

// The progress window's steps.
constexpr const char* kReadingData = "Reading data...";
constexpr const char* kUncompressingData = "Uncompressing data...";
constexpr const char* kWritingFiles = "Writing files...";

// The wizard's own windows.
constexpr const char* kConfirmExit = "Are you sure you want to exit the installer?";
constexpr const char* kHyperlinkClassFailed = "Unable to register hyperlink bitmap class!";
constexpr const char* kPropertySheetFailed = "Unable to display property sheet!";
constexpr const char* kChooseDestination = "Select the destination directory.";

// The destination page's refusals: each keeps the user on the page.
constexpr const char* kDestinationNotPlain =
    "Please type the full path of a directory on a drive, for example \"%s\". Network paths, relative paths "
    "and "
    "names ending with a dot or a blank cannot be used.";
constexpr const char* kDestinationProtected =
    "\"%s\" is a drive, a folder of Windows or of the programs, or a user's folder, or it holds one of them. "
    "Removing the program would delete it with everything in it, so Setup cannot install there. Please "
    "choose "
    "another directory.";
constexpr const char* kDestinationHoldsFiles =
    "\"%s\" already holds other files, which removing the program would delete with it. Please choose a new "
    "or "
    "empty directory.";
constexpr const char* kDestinationNewFolder =
    "\"%s\" already holds other files, so Setup will install into a new directory inside it: \"%s\". Check "
    "the "
    "directory and continue.";
constexpr const char* kDestinationNotFolder =
    "\"%s\" is a file, or a directory Setup cannot read. Please choose another directory.";
constexpr const char* kDestinationThroughLink =
    "\"%s\" is a link to another folder (a junction or a symbolic link), so \"%s\" may lead anywhere. Setup "
    "does not install through links. Please choose another directory.";
constexpr const char* kWritesThroughLink =
    "\"%s\" is a link (a junction or a symbolic link) that may lead anywhere, and Setup does not write "
    "through "
    "links. Remove it, or choose another directory, and run Setup again.";
constexpr const char* kDestinationTooLongForFiles =
    "\"%s\" is too long for this program: its files need paths of up to %d characters below it, and Windows "
    "takes at most %d characters in a path, so the directory may have at most %d. Please run Setup again and "
    "choose a shorter directory.";
constexpr const char* kDestinationTooLong =
    "The path of this directory is too long. Please choose a shorter one.";

}  // namespace setup::message
