#include "FileFinder.h"

namespace support {

FileFinder::~FileFinder() { close(); }

String FileFinder::folderPart(const String& pattern) {
  for (int position = pattern.length() - 1; position >= 0; --position) {
    if (pattern[position] == '\\' || pattern[position] == '/') return pattern.mid(0, position + 1);
  }
  return String();
}

int FileFinder::start(const String& pattern) {
  close();
  folder_ = folderPart(pattern);
  pattern_ = pattern;
  status_ = findFirst(pattern);
  return status_;
}

int FileFinder::next() {
  if (status_ == 0) status_ = findNext();
  return status_;
}

void FileFinder::close() {
  release();
  status_ = kNoMoreFiles;
}

bool FileFinder::ended() const {
  return status_ == kFileNotFound || status_ == kPathNotFound || status_ == kNoMoreFiles;
}

}  // namespace support
