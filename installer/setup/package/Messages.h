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

}  // namespace setup::message
