#pragma once

#include "PackageFormat.h"

namespace setup {

// Told when the long stage of reading begins, so a progress window can say so.
class ReadStages {
public:
    virtual ~ReadStages() = default;
    virtual void uncompressingData() = 0;
};

// Reads the package records in their order, each once. Every read stays
// inside the package (the trailer is never taken as data), sizes are
// checked against what the file holds before memory is taken for them, and
// every failure is one of the package's messages.
class PackageReader {
public:
    explicit PackageReader(OrvLib::File& package) : file_(package) {}

    // Trailer, then the 133-byte header; leaves the position at the licence
    // block (or at the uninstaller block when there is no licence).
    Header readHeader();
    String readLicence();

    // Uninstaller, file table, file data, registry lists, associations and
    // run list, then the check that exactly the trailer is left.
    PackageBody readBody(ReadStages* stages = nullptr);

    // The records one by one, for readBody and for tests.
    Bytes readBlock();
    std::vector<FileEntry> readFileTable();
    Bytes readFileData(const std::vector<FileEntry>& files);
    RegistryList readRegistryList();
    std::vector<Association> readAssociations();
    std::vector<RunEntry> readRunList();
    void readEnd();

private:
    void readExact(void* buffer, std::int64_t size);
    std::int32_t readInteger();
    String readString();
    String readBoundedString();
    std::int32_t readCount(int smallestRecord);
    std::int64_t remaining() const;
    FileEntry readFileEntry();

    OrvLib::File& file_;
    std::int64_t end_ = 0;  // where the trailer starts
};

}  // namespace setup
