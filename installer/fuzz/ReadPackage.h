#pragma once

#include <string>

// Reads a whole setup file as setup.exe does (header, licence, body) and
// returns the message it failed with, or "" when the package was complete.
std::string readWholePackage(const std::string& path);
