// zlib's inflate checks a gzip stream with CRC-32, and so links zlib's
// table-driven CRC-32 (about 8 KB of tables and code) into the stub. The
// package holds zlib streams, checked with Adler-32, so that code is never
// reached; this equivalent without tables takes its place, with zlib's
// contract (a null buffer gives the initial value 0).
#include "setup/package/Crc32.h"

extern "C" unsigned long crc32(unsigned long crc, const unsigned char* buffer, unsigned length) {
  if (!buffer) return 0;
  return setup::crc32Update(static_cast<std::uint32_t>(crc), buffer, length);
}
