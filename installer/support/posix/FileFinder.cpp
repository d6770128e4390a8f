#include "../FileFinder.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace support {

// The native build walks folders for tools and tests; Windows patterns
// ("*.*" matching every name) are read with the same meaning.
namespace {

DIR* directory(std::intptr_t search) { return reinterpret_cast<DIR*>(search); }

String namePattern(const String& pattern, const String& folder) {
  String names = pattern.length() > folder.length()
                     ? pattern.mid(folder.length(), pattern.length() - folder.length())
                     : String("*");
  return names == "*.*" ? String("*") : names;
}

}  // namespace

int FileFinder::findFirst(const String& pattern) {
  DIR* opened = ::opendir(folder_.isEmpty() ? "." : folder_.c_str());
  if (!opened) return kPathNotFound;
  search_ = reinterpret_cast<std::intptr_t>(opened);
  pattern_ = namePattern(pattern, folder_);
  int status = findNext();
  return status == kNoMoreFiles ? kFileNotFound : status;
}

int FileFinder::findNext() {
  while (struct dirent* entry = search_ ? ::readdir(directory(search_)) : nullptr) {
    if (::fnmatch(pattern_.c_str(), entry->d_name, 0) != 0) continue;
    String path = folder_ + entry->d_name;
    struct stat status;
    struct stat linkStatus;
    bool folder = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    bool link = ::lstat(path.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
    setEntry(entry->d_name, folder, link);
    return 0;
  }
  return kNoMoreFiles;
}

void FileFinder::release() {
  if (search_) ::closedir(directory(search_));
  search_ = 0;
}

}  // namespace support
