#include "setup/package/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

TEST(Crc32, MatchesZlibPieceByPiece) {
  const unsigned char check[] = "123456789";
  EXPECT_EQ(0xCBF43926u, setup::crc32Update(0, check, 9));
  EXPECT_EQ(0u, setup::crc32Update(0, check, 0));

  std::mt19937 random(13);
  std::vector<unsigned char> data(5000);
  for (unsigned char& byte : data) byte = static_cast<unsigned char>(random());
  std::uint32_t ours = 0;
  uLong zlibs = crc32(0, Z_NULL, 0);
  for (std::size_t start = 0, piece = 1; start < data.size(); start += piece, piece = piece * 3 % 997 + 1) {
    std::size_t length = std::min(piece, data.size() - start);
    ours = setup::crc32Update(ours, data.data() + start, length);
    zlibs = crc32(zlibs, data.data() + start, static_cast<uInt>(length));
    ASSERT_EQ(zlibs, ours) << start;
  }
}
