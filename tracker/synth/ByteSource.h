#pragma once
// Where a sound font's bytes come from: a buffer the caller holds, or a file
// read piece by piece, so that loading a large file never holds it twice
// (its sample data goes straight from the file into the sample pool).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qz::synth {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Copies `count` bytes from `offset`; false when they are not all there.
  virtual bool read(std::uint64_t offset, void* destination, std::size_t count) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const void* bytes, std::size_t size)
      : bytes_(static_cast<const std::uint8_t*>(bytes)), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, void* destination, std::size_t count) override;

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
};

// A file opened for reading; isOpen() tells whether that worked.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, void* destination, std::size_t count) override;

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace qz::synth
