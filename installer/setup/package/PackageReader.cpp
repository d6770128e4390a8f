#include "PackageReader.h"

#include "Messages.h"
#include "NameRules.h"
#include "support/Exception.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace setup {

using support::Exception;

namespace {

// Deflate cannot expand data by more than this factor, so a block that
// claims more is damaged and no memory is taken for it.
constexpr std::int64_t kMostInflation = 1032;

std::int32_t littleEndian(const unsigned char* bytes) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

String textField(const unsigned char* field) {
  const void* end = std::memchr(field, '\0', kTextFieldSize);
  int length = end ? static_cast<int>(static_cast<const unsigned char*>(end) - field) : kTextFieldSize;
  return String(reinterpret_cast<const char*>(field), length);
}

Bytes allocate(std::int64_t size) {
  try {
    return Bytes(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw Exception(message::kNoMemory);
  }
}

Bytes inflate(const Bytes& compressed, std::int32_t size) {
  Bytes inflated = allocate(size);
  uLongf inflatedSize = static_cast<uLongf>(size);
  // zlib wants a real buffer even for an empty result.
  Bytef spare = 0;
  Bytef* into = size > 0 ? inflated.data() : &spare;
  int result = uncompress(into, &inflatedSize, compressed.data(), static_cast<uLong>(compressed.size()));
  if (result != Z_OK || inflatedSize != static_cast<uLongf>(size)) throw Exception(message::kInflateError);
  return inflated;
}

bool hasControlCharacter(const String& text) {
  for (int index = 0; index < text.length(); ++index) {
    if (static_cast<unsigned char>(text.c_str()[index]) < 32) return true;
  }
  return false;
}

bool knownDestination(std::int32_t type) {
  return type >= static_cast<std::int32_t>(DestinationType::Destination) &&
         type <= static_cast<std::int32_t>(DestinationType::Temporary);
}

}  // namespace

std::int64_t PackageReader::remaining() const { return end_ - position_; }

int PackageReader::buffered(int wanted) {
  int available = bufferLength_ - bufferStart_;
  if (available >= wanted || available == remaining()) return available;
  std::memmove(buffer_, buffer_ + bufferStart_, static_cast<std::size_t>(available));
  std::int64_t toRead = remaining() - available;
  if (toRead > kBufferSize - available) toRead = kBufferSize - available;
  file_.read(buffer_ + available, static_cast<std::size_t>(toRead));
  bufferStart_ = 0;
  bufferLength_ = available + static_cast<int>(toRead);
  return bufferLength_;
}

void PackageReader::readExact(void* into, std::int64_t size) {
  if (size < 0 || size > remaining()) throw Exception(message::kReadError);
  if (size == 0) return;
  unsigned char* out = static_cast<unsigned char*>(into);
  int fromBuffer = static_cast<int>(std::min<std::int64_t>(size, bufferLength_ - bufferStart_));
  std::memcpy(out, buffer_ + bufferStart_, static_cast<std::size_t>(fromBuffer));
  bufferStart_ += fromBuffer;
  position_ += fromBuffer;
  out += fromBuffer;
  size -= fromBuffer;
  if (size == 0) return;
  if (size >= kBufferSize) {  // a block: straight into its own memory
    file_.read(out, static_cast<std::size_t>(size));
    position_ += size;
    return;
  }
  buffered(static_cast<int>(size));
  std::memcpy(out, buffer_ + bufferStart_, static_cast<std::size_t>(size));
  bufferStart_ += static_cast<int>(size);
  position_ += size;
}

std::int32_t PackageReader::readInteger() {
  unsigned char bytes[4];
  readExact(bytes, sizeof bytes);
  return littleEndian(bytes);
}

// The text is gathered in one growing buffer, so its cost is linear in its
// length; a text without its NUL within longest characters is damage.
String PackageReader::readString(int longest) {
  std::vector<char> text;
  for (;;) {
    int available = buffered(1);
    if (available <= 0) throw Exception(message::kReadError);
    int window = static_cast<int>(
        std::min<std::int64_t>(available, longest + 1 - static_cast<std::int64_t>(text.size())));
    const char* start = reinterpret_cast<const char*>(buffer_ + bufferStart_);
    const void* nul = std::memchr(start, '\0', static_cast<std::size_t>(window));
    int length = nul ? static_cast<int>(static_cast<const char*>(nul) - start) : window;
    text.insert(text.end(), start, start + length);
    bufferStart_ += length;
    position_ += length;
    if (nul) {
      ++bufferStart_;
      ++position_;
      return String(text.data(), static_cast<int>(text.size()));
    }
    if (static_cast<std::int64_t>(text.size()) > longest) throw Exception(message::kReadError);
  }
}

// Up to 261 bytes are looked at; the text ends at the first NUL, and the
// NUL must lie inside the package.
String PackageReader::readBoundedString() {
  int available = buffered(support::kBoundedTextLength + 1);
  int window = available < support::kBoundedTextLength + 1 ? available : support::kBoundedTextLength + 1;
  const char* start = reinterpret_cast<const char*>(buffer_ + bufferStart_);
  const void* nul = window > 0 ? std::memchr(start, '\0', static_cast<std::size_t>(window)) : nullptr;
  if (!nul) throw Exception(message::kReadError);
  int length = static_cast<int>(static_cast<const char*>(nul) - start);
  String text(start, length);
  bufferStart_ += length + 1;
  position_ += length + 1;
  return text;
}

// A count of records that each take at least smallestRecord bytes: a count
// the rest of the package cannot hold is damage, found before any memory
// is taken for it.
std::int32_t PackageReader::readCount(int smallestRecord) {
  std::int32_t count = readInteger();
  if (count < 0 || static_cast<std::int64_t>(count) * smallestRecord > remaining())
    throw Exception(message::kReadError);
  return count;
}

Header PackageReader::readHeader() {
  std::int64_t size = file_.size();
  if (size < kTrailerSize + kHeaderSize) throw Exception(message::kReadError);
  unsigned char trailer[kTrailerSize];
  file_.seek(size - kTrailerSize);
  file_.read(trailer, sizeof trailer);
  end_ = size - kTrailerSize;
  std::int32_t offset = littleEndian(trailer);
  if (offset < 0 || offset > end_ - kHeaderSize) throw Exception(message::kReadError);
  seekTo(offset);

  unsigned char bytes[kHeaderSize];
  readExact(bytes, sizeof bytes);
  Header header;
  header.productName = textField(bytes + 0);
  header.productVersion = textField(bytes + 31);
  header.destinationPage = bytes[62] != 0;
  header.shortcutsPage = bytes[63] != 0;
  header.licence = bytes[64] != 0;
  header.welcomePage = bytes[65] != 0;
  header.programsShortcut = bytes[66] != 0;
  header.desktopShortcut = bytes[67] != 0;
  header.startupShortcut = bytes[68] != 0;
  header.runWhenDone = bytes[69] != 0;
  header.closeRunningProgram = bytes[70] != 0;
  header.windowClass = textField(bytes + 71);
  header.programFile = textField(bytes + 102);
  // The product name becomes a folder, shortcut file and registry key name;
  // the program file gets the shortcuts and may be started at the end.
  if (!isSafeFileName(header.productName)) throw Exception(message::kUnsafeName);
  if (!header.programFile.isEmpty() && !isSafeRelativePath(header.programFile))
    throw Exception(message::kUnsafeName);
  // The window class becomes a line of the uninstall log: a line break in
  // it would add lines the uninstaller obeys. No header text has a use for
  // control characters.
  if (hasControlCharacter(header.productVersion) || hasControlCharacter(header.windowClass))
    throw Exception(message::kReadError);
  return header;
}

String PackageReader::readLicence() {
  Bytes text = readBlock();
  return String(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()));
}

void PackageReader::seekTo(std::int64_t position) {
  file_.seek(position);
  position_ = position;
  bufferStart_ = bufferLength_ = 0;
}

void PackageReader::readBlockSizes(std::int32_t& compressedSize, std::int32_t& size) {
  compressedSize = readInteger();
  size = readInteger();
  if (compressedSize < 0 || size < 0) throw Exception(message::kReadError);
  if (compressedSize == 0 && size > remaining()) throw Exception(message::kReadError);
  if (compressedSize > remaining()) throw Exception(message::kReadError);
  if (compressedSize > 0 && size > compressedSize * kMostInflation) throw Exception(message::kInflateError);
}

Bytes PackageReader::readBlockContent(std::int32_t compressedSize, std::int32_t size) {
  if (compressedSize == 0) {
    Bytes stored = allocate(size);
    readExact(stored.data(), size);
    return stored;
  }
  Bytes compressed = allocate(compressedSize);
  readExact(compressed.data(), compressedSize);
  return inflate(compressed, size);
}

Bytes PackageReader::readBlock() {
  std::int32_t compressedSize, size;
  readBlockSizes(compressedSize, size);
  return readBlockContent(compressedSize, size);
}

FileEntry PackageReader::readFileEntry() {
  FileEntry entry;
  entry.name = readBoundedString();
  entry.size = readInteger();
  entry.destinationType = readInteger();
  entry.subFolder = readBoundedString();
  entry.time.day = readInteger();
  entry.time.monthField = readInteger();
  entry.time.year = readInteger();
  entry.time.hour = readInteger();
  entry.time.minute = readInteger();
  entry.time.second = readInteger();
  entry.versionCheck = readInteger() == 1;
  if (entry.versionCheck) {
    entry.version.major = static_cast<std::uint32_t>(readInteger());
    entry.version.minor = static_cast<std::uint32_t>(readInteger());
    entry.version.build = static_cast<std::uint32_t>(readInteger());
    entry.version.revision = static_cast<std::uint32_t>(readInteger());
  }
  entry.replaceAtRestart = readInteger() != 0;
  entry.selfRegister = readInteger() != 0;
  entry.shared = readInteger() != 0;

  if (entry.size < 0) throw Exception(message::kReadError);
  if (!isSafeFileName(entry.name) || !isSafeSubFolder(entry.subFolder)) throw Exception(message::kUnsafeName);
  if (!knownDestination(entry.destinationType)) throw Exception(message::kUnknownDestination);
  return entry;
}

std::vector<FileEntry> PackageReader::readFileTable() {
  // name, sub-folder (NULs), size, type, time, version check, three flags
  const int smallestEntry = 2 + 4 * (1 + 1 + 6 + 1 + 3);
  std::int32_t count = readCount(smallestEntry);
  std::vector<FileEntry> files;
  files.reserve(static_cast<std::size_t>(count));
  for (std::int32_t index = 0; index < count; ++index) files.push_back(readFileEntry());
  return files;
}

// The block must hold exactly the entries' sizes: compared before any
// memory is taken for it or anything is inflated.
Bytes PackageReader::readFileData(const std::vector<FileEntry>& files) {
  std::int64_t total = 0;
  for (const FileEntry& entry : files) total += entry.size;
  std::int32_t compressedSize, size;
  readBlockSizes(compressedSize, size);
  if (size != total) throw Exception(message::kInflateError);
  return readBlockContent(compressedSize, size);
}

void PackageReader::readRegistryList(ListItems& items) {
  std::int32_t keyCount = readCount(1 + 4);
  for (std::int32_t key = 0; key < keyCount; ++key) {
    items.registryKey(readString(kLongestKeyName));
    std::int32_t valueCount = readCount(4 + 1);
    for (std::int32_t value = 0; value < valueCount; ++value) {
      std::int32_t type = readInteger();
      items.registryValue(type, readString(kLongestText));
    }
  }
}

void PackageReader::readAssociations(ListItems& items) {
  std::int32_t count = readCount(5 + 4);
  for (std::int32_t index = 0; index < count; ++index) {
    Association association;
    association.extension = readString(kLongestKeyName);
    association.typeName = readString(kLongestKeyName);
    association.description = readString(kLongestText);
    association.command = readString(kLongestPath);
    association.iconFile = readString(kLongestPath);
    association.iconIndex = readInteger();
    // setup puts both paths in quotes by their first and last characters,
    // which an empty path lacks: the string's index message, given here,
    // before anything is written, rather than after the files.
    if (association.command.isEmpty() || association.iconFile.isEmpty())
      throw Exception(support::kIndexOutOfBounds);
    items.association(association);
  }
}

void PackageReader::readRunList(ListItems& items) {
  std::int32_t count = readCount(2 + 4);
  for (std::int32_t index = 0; index < count; ++index) {
    RunEntry entry;
    entry.file = readString(kLongestPath);
    entry.parameters = readString(kLongestText);
    entry.onlyBeforeWindows2000 = readInteger() != 0;
    items.runEntry(entry);
  }
}

void PackageReader::readLists(ListItems& items) {
  readRegistryList(items);
  readRegistryList(items);
  readAssociations(items);
  readRunList(items);
  readEnd();
}

void PackageReader::readEnd() {
  if (remaining() != 0) throw Exception(message::kReadError);
}

PackageBody PackageReader::readBody(ReadStages* stages) {
  PackageBody body;
  body.uninstaller = readBlock();
  body.files = readFileTable();
  if (!body.files.empty()) {
    if (stages) stages->uncompressingData();
    body.fileData = readFileData(body.files);
  }
  listsStart_ = position_;
  ListItems checkedOnly;
  readLists(checkedOnly);
  return body;
}

void PackageReader::returnToLists() { seekTo(listsStart_); }

bool operator==(const FileVersion& left, const FileVersion& right) {
  return left.major == right.major && left.minor == right.minor && left.build == right.build &&
         left.revision == right.revision;
}

}  // namespace setup
