#include "../FileFinder.h"

#include <windows.h>

namespace OrvLib {

namespace {

HANDLE native(std::intptr_t search)
{
    return reinterpret_cast<HANDLE>(search);
}

}  // namespace

int FileFinder::findFirst(const String& pattern)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return static_cast<int>(GetLastError());
    search_ = reinterpret_cast<std::intptr_t>(search);
    name_ = entry.cFileName;
    isFolder_ = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return 0;
}

int FileFinder::findNext()
{
    WIN32_FIND_DATAA entry;
    if (!search_ || !FindNextFileA(native(search_), &entry))
        return search_ ? static_cast<int>(GetLastError()) : kNoMoreFiles;
    name_ = entry.cFileName;
    isFolder_ = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return 0;
}

void FileFinder::release()
{
    if (search_)
        FindClose(native(search_));
    search_ = 0;
}

}  // namespace OrvLib
