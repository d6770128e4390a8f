#pragma once

#include "PackageFormat.h"

namespace setup {

// Told when the long stage of reading begins, so a progress window can say so.
class ReadStages {
 public:
  virtual ~ReadStages() = default;
  virtual void uncompressingData() = 0;
};

// Receives the registry lists, file types and run list one item at a time.
// A list may hold millions of small items, each far larger in memory than
// in the package, so no list is ever held as a whole.
class ListItems {
 public:
  virtual ~ListItems() = default;
  // A key of the registry list being read; its values follow.
  virtual void registryKey(const String& /*path*/) {}
  virtual void registryValue(std::int32_t /*type*/, const String& /*text*/) {}
  virtual void association(const Association& /*association*/) {}
  virtual void runEntry(const RunEntry& /*entry*/) {}
};

// Reads the package records in their order. Every read stays inside the
// package (the trailer is never taken as data), sizes are checked against
// what the file holds before memory is taken for them, and every failure is
// one of the package's messages. Small records come from a read-ahead
// buffer, so a file table costs a few reads, not one per field.
class PackageReader {
 public:
  explicit PackageReader(support::File& package) : file_(package) {}

  // Trailer, then the 133-byte header; leaves the position at the licence
  // block (or at the uninstaller block when there is no licence).
  Header readHeader();
  String readLicence();

  // Uninstaller, file table and file data; then the lists are read through
  // to the trailer and checked without keeping them, so a damaged package
  // is refused before anything is written. returnToLists() then goes back
  // to the lists to carry them out.
  PackageBody readBody(ReadStages* stages = nullptr);
  void returnToLists();

  // The records one by one, for readBody, the installation and tests.
  Bytes readBlock();
  std::vector<FileEntry> readFileTable();
  Bytes readFileData(const std::vector<FileEntry>& files);
  void readRegistryList(ListItems& items);
  void readAssociations(ListItems& items);
  void readRunList(ListItems& items);
  // Both registry lists, the file types and the run list, then the end.
  void readLists(ListItems& items);
  void readEnd();

 private:
  static constexpr int kBufferSize = 16384;

  void readExact(void* buffer, std::int64_t size);
  // Makes at least wanted bytes (or all that is left) available in the
  // buffer; returns how many are.
  int buffered(int wanted);
  void seekTo(std::int64_t position);
  std::int32_t readInteger();
  // A text of at most longest characters up to its NUL.
  String readString(int longest);
  String readBoundedString();
  std::int32_t readCount(int smallestRecord);
  std::int64_t remaining() const;
  FileEntry readFileEntry();
  // The compressed and uncompressed sizes of a block, checked against
  // what the rest of the package can hold.
  void readBlockSizes(std::int32_t& compressedSize, std::int32_t& size);
  Bytes readBlockContent(std::int32_t compressedSize, std::int32_t size);

  support::File& file_;
  std::int64_t position_ = 0;  // the next byte to read
  std::int64_t end_ = 0;       // where the trailer starts
  std::int64_t listsStart_ = -1;
  unsigned char buffer_[kBufferSize];
  int bufferStart_ = 0;   // the byte at position_
  int bufferLength_ = 0;  // bytes read ahead from bufferStart_
};

}  // namespace setup
