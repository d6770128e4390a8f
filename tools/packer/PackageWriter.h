#pragma once

#include "setup/package/PackageFormat.h"

#include <stdexcept>
#include <string>

// Encodes a package record by record, exactly as setup reads it. It refuses
// only what the encoding cannot carry (a text too long for its fixed field
// or bounded string, sizes beyond 32 bits). What setup accepts beyond that
// (names, the lengths of the lists' texts) is the manifest's business, so
// tests can also write the packages setup must refuse.
namespace packer {

struct PackerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Compression { Zlib, Stored };

// Everything a package carries. Each file entry's size must match its part
// of fileData.
struct PackageContent {
  setup::Header header;
  std::string licence;  // written when header.licence is set
  setup::Bytes uninstaller;
  std::vector<setup::FileEntry> files;
  setup::Bytes fileData;
  setup::RegistryList userRegistry;
  setup::RegistryList machineRegistry;
  std::vector<setup::Association> associations;
  std::vector<setup::RunEntry> runList;
};

class PackageWriter {
 public:
  explicit PackageWriter(Compression compression) : compression_(compression) {}

  // The package records, without stub and trailer.
  setup::Bytes write(const PackageContent& content);

  // Where each record starts in the last package written, for tests that
  // cut a package at its record boundaries.
  const std::vector<std::size_t>& recordStarts() const { return recordStarts_; }

 private:
  void header(const setup::Header& header);
  void block(const unsigned char* data, std::size_t size);
  void fileEntry(const setup::FileEntry& entry);
  void registryList(const setup::RegistryList& keys);
  void association(const setup::Association& association);
  void runEntry(const setup::RunEntry& entry);

  void integer(std::int64_t value);
  void string(const setup::String& text);
  void boundedString(const setup::String& text, const char* what);
  void textField(const setup::String& text, const char* what);
  void mark();

  Compression compression_;
  setup::Bytes out_;
  std::vector<std::size_t> recordStarts_;
};

// stub, package, then the four-byte offset of the package.
setup::Bytes appendPackage(const setup::Bytes& stub, const setup::Bytes& package);

}  // namespace packer
