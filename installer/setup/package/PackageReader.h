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
// every failure is one of the package's messages. Small records come from a
// read-ahead buffer, so a file table costs a few reads, not one per field.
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
    static constexpr int kBufferSize = 16384;

    void readExact(void* buffer, std::int64_t size);
    // Makes at least wanted bytes (or all that is left) available in the
    // buffer; returns how many are.
    int buffered(int wanted);
    std::int32_t readInteger();
    String readString();
    String readBoundedString();
    std::int32_t readCount(int smallestRecord);
    std::int64_t remaining() const;
    FileEntry readFileEntry();

    OrvLib::File& file_;
    std::int64_t position_ = 0;  // the next byte to read
    std::int64_t end_ = 0;       // where the trailer starts
    unsigned char buffer_[kBufferSize];
    int bufferStart_ = 0;   // the byte at position_
    int bufferLength_ = 0;  // bytes read ahead from bufferStart_
};

}  // namespace setup
