#include "PackageWriter.h"

#include <zlib.h>

#include <cstring>
#include <limits>

namespace packer {

using setup::Bytes;
using setup::String;

namespace {

void putInteger(Bytes& out, std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    throw PackerError("a size or number does not fit into 32 bits");
  auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(bits >> shift));
}

}  // namespace

void PackageWriter::mark() { recordStarts_.push_back(out_.size()); }

void PackageWriter::integer(std::int64_t value) { putInteger(out_, value); }

void PackageWriter::string(const String& text) {
  out_.insert(out_.end(), text.c_str(), text.c_str() + text.length() + 1);
}

void PackageWriter::boundedString(const String& text, const char* what) {
  if (text.length() > support::kBoundedTextLength)
    throw PackerError(std::string(what) + " \"" + text.c_str() + "\" is longer than 260 characters");
  string(text);
}

void PackageWriter::textField(const String& text, const char* what) {
  if (text.length() >= setup::kTextFieldSize)
    throw PackerError(std::string(what) + " \"" + text.c_str() + "\" is longer than 30 characters");
  unsigned char field[setup::kTextFieldSize] = {};
  std::memcpy(field, text.c_str(), static_cast<std::size_t>(text.length()));
  out_.insert(out_.end(), field, field + sizeof field);
}

void PackageWriter::header(const setup::Header& header) {
  textField(header.productName, "product name");
  textField(header.productVersion, "product version");
  for (bool flag : {header.destinationPage, header.shortcutsPage, header.licence, header.welcomePage,
                    header.programsShortcut, header.desktopShortcut, header.startupShortcut,
                    header.runWhenDone, header.closeRunningProgram})
    out_.push_back(flag ? 1 : 0);
  textField(header.windowClass, "window class");
  textField(header.programFile, "program file");
}

void PackageWriter::block(const unsigned char* data, std::size_t size) {
  if (compression_ == Compression::Stored) {
    integer(0);
    integer(static_cast<std::int64_t>(size));
    out_.insert(out_.end(), data, data + size);
    return;
  }
  uLongf packedSize = compressBound(static_cast<uLong>(size));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
    throw PackerError("zlib could not compress a block");
  integer(static_cast<std::int64_t>(packedSize));
  integer(static_cast<std::int64_t>(size));
  out_.insert(out_.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
}

void PackageWriter::fileEntry(const setup::FileEntry& entry) {
  boundedString(entry.name, "file name");
  integer(entry.size);
  integer(entry.destinationType);
  boundedString(entry.subFolder, "sub-folder");
  for (int field : {entry.time.day, entry.time.monthField, entry.time.year, entry.time.hour,
                    entry.time.minute, entry.time.second})
    integer(field);
  integer(entry.versionCheck ? 1 : 0);
  if (entry.versionCheck) {
    for (std::uint32_t part :
         {entry.version.major, entry.version.minor, entry.version.build, entry.version.revision})
      integer(static_cast<std::int32_t>(part));
  }
  integer(entry.replaceAtRestart ? 1 : 0);
  integer(entry.selfRegister ? 1 : 0);
  integer(entry.shared ? 1 : 0);
}

void PackageWriter::registryList(const setup::RegistryList& keys) {
  integer(static_cast<std::int64_t>(keys.size()));
  for (const setup::RegistryKeyItem& key : keys) {
    string(key.path);
    integer(static_cast<std::int64_t>(key.values.size()));
    for (const setup::RegistryValueItem& value : key.values) {
      integer(value.type);
      string(value.text);
    }
  }
}

void PackageWriter::association(const setup::Association& association) {
  string(association.extension);
  string(association.typeName);
  string(association.description);
  string(association.command);
  string(association.iconFile);
  integer(association.iconIndex);
}

void PackageWriter::runEntry(const setup::RunEntry& entry) {
  string(entry.file);
  string(entry.parameters);
  integer(entry.onlyBeforeWindows2000 ? 1 : 0);
}

Bytes PackageWriter::write(const PackageContent& content) {
  out_.clear();
  recordStarts_.clear();
  std::int64_t total = 0;
  for (const setup::FileEntry& entry : content.files) total += entry.size;
  if (total != static_cast<std::int64_t>(content.fileData.size()))
    throw PackerError("the file sizes do not add up to the file data");

  mark();
  header(content.header);
  if (content.header.licence) {
    mark();
    block(reinterpret_cast<const unsigned char*>(content.licence.data()), content.licence.size());
  }
  mark();
  block(content.uninstaller.data(), content.uninstaller.size());
  mark();
  integer(static_cast<std::int64_t>(content.files.size()));
  for (const setup::FileEntry& entry : content.files) {
    mark();
    fileEntry(entry);
  }
  if (!content.files.empty()) {
    mark();
    block(content.fileData.data(), content.fileData.size());
  }
  mark();
  registryList(content.userRegistry);
  mark();
  registryList(content.machineRegistry);
  mark();
  integer(static_cast<std::int64_t>(content.associations.size()));
  for (const setup::Association& entry : content.associations) {
    mark();
    association(entry);
  }
  mark();
  integer(static_cast<std::int64_t>(content.runList.size()));
  for (const setup::RunEntry& entry : content.runList) {
    mark();
    runEntry(entry);
  }
  mark();
  return out_;
}

Bytes appendPackage(const Bytes& stub, const Bytes& package) {
  Bytes setupFile(stub);
  setupFile.insert(setupFile.end(), package.begin(), package.end());
  putInteger(setupFile, static_cast<std::int64_t>(stub.size()));
  return setupFile;
}

}  // namespace packer
