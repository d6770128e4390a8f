#pragma once

#include "String.h"

#include <cstdint>

namespace OrvLib {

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
    // The pattern's folder part followed by the current entry's name.
    String fullPath() const { return folder_ + name_; }

    // Everything up to and including the last "\" or "/" of a pattern.
    static String folderPart(const String& pattern);

private:
    // Platform part: fills name_, isFolder_ and returns the status.
    int findFirst(const String& pattern);
    int findNext();
    void release();

    std::intptr_t search_ = 0;
    int status_ = kNoMoreFiles;
    String folder_;
    String pattern_;
    String name_;
    bool isFolder_ = false;
};

}  // namespace OrvLib
