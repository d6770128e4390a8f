#pragma once

// Messages of the package reader beyond those of the support library.
namespace setup::message {

constexpr const char* kReadError = "Error reading from file.";
constexpr const char* kNoMemory = "Unable to allocate memory.";
constexpr const char* kInflateError = "Error uncompressing data.";
constexpr const char* kUnknownDestination = "Unknown destination type.";
constexpr const char* kUnsafeName = "The package names a file or folder outside the folder it installs into.";

}  // namespace setup::message
