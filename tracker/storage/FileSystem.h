#pragma once
// The two file operations a safe save needs that each platform does its own
// way. One implementation per platform (posix/, win32/), chosen by the link
// line.

#include <cstdio>
#include <memory>
#include <string>

namespace qz::storage {

// An open C file that closes itself, for the readers and writers here.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Makes what was written to `file` durable before it replaces anything:
// returns "" on success, else the system's reason.
std::string flushToDisk(std::FILE* file);

// Puts the file `from` in place of `to` in one step, so that `to` is always
// either the old file or the new one: returns "" on success, else the
// system's reason.
std::string replaceFile(const std::string& from, const std::string& to);

}  // namespace qz::storage
