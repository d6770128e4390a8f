#pragma once

#include "String.h"

#include <cstdint>

namespace support {

// One directory enumeration. The status after start and next is 0 or the
// system's error code; file not found, path not found and no more files
// end an enumeration.
class FileFinder {
 public:
  static constexpr int kFileNotFound = 2;
  static constexpr int kPathNotFound = 3;
  static constexpr int kNoMoreFiles = 18;

  FileFinder() = default;
  ~FileFinder();
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  int start(const String& pattern);
  int next();
  void close();

  int status() const { return status_; }
  bool ended() const;

  const String& name() const { return name_; }
  bool isFolder() const { return isFolder_; }
  // A link (a junction or symbolic link) to somewhere else; it is listed
  // with the kind of what it points to.
  bool isLink() const { return isLink_; }
  // The pattern's folder part followed by the current entry's name.
  String fullPath() const { return folder_ + name_; }

  // Everything up to and including the last "\" or "/" of a pattern.
  static String folderPart(const String& pattern);

 private:
  // Platform part: sets the entry found and returns the status.
  int findFirst(const String& pattern);
  int findNext();
  void release();
  void setEntry(const char* name, bool folder, bool link) {
    name_ = name;
    isFolder_ = folder;
    isLink_ = link;
  }

  std::intptr_t search_ = 0;
  int status_ = kNoMoreFiles;
  String folder_;
  String pattern_;
  String name_;
  bool isFolder_ = false;
  bool isLink_ = false;
};

}  // namespace support
