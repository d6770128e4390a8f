#include "Crc32.h"

namespace setup {

std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t length) {
  crc = ~crc;
  for (std::size_t index = 0; index < length; ++index) {
    crc ^= data[index];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace setup
