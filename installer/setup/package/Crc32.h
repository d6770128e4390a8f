#pragma once

#include <cstddef>
#include <cstdint>

namespace setup {

// CRC-32 as zlib computes it (the polynomial of gzip and PNG), one bit at a
// time: no table, for code that must stay small and never runs it in bulk.
std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t length);

}  // namespace setup
