#include "../FileFinder.h"

#include <windows.h>

namespace support {

namespace {

HANDLE native(std::intptr_t search) { return reinterpret_cast<HANDLE>(search); }

// A reparse point is how Windows marks junctions and symbolic links.
bool linkEntry(const WIN32_FIND_DATAA& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool folderEntry(const WIN32_FIND_DATAA& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int FileFinder::findFirst(const String& pattern) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  search_ = reinterpret_cast<std::intptr_t>(search);
  setEntry(entry.cFileName, folderEntry(entry), linkEntry(entry));
  return 0;
}

int FileFinder::findNext() {
  WIN32_FIND_DATAA entry;
  if (!search_ || !FindNextFileA(native(search_), &entry))
    return search_ ? static_cast<int>(GetLastError()) : kNoMoreFiles;
  setEntry(entry.cFileName, folderEntry(entry), linkEntry(entry));
  return 0;
}

void FileFinder::release() {
  if (search_) FindClose(native(search_));
  search_ = 0;
}

}  // namespace support
