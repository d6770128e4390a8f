#include "synth/VorbisSamples.h"

#include <climits>

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include "stb_vorbis.h"

namespace qz::synth {
namespace {

// Closes the decoder on every path out.
struct DecoderOwner {
  stb_vorbis* decoder;
  ~DecoderOwner() {
    if (decoder) stb_vorbis_close(decoder);
  }
};

}  // namespace

std::string decodeVorbis(const std::uint8_t* stream, std::size_t size, SamplePool& pool,
                         std::size_t largestPool, std::vector<char>& workspace) {
  if (size > static_cast<std::size_t>(INT_MAX)) return "its compressed stream is too long.";
  int error = 0;
  workspace.resize(kVorbisWorkspace);
  stb_vorbis_alloc memory{workspace.data(), static_cast<int>(workspace.size())};
  DecoderOwner owner{stb_vorbis_open_memory(stream, static_cast<int>(size), &error, &memory)};
  if (!owner.decoder)
    return "its compressed stream is not a Vorbis stream it can decode (error " + std::to_string(error) +
           ").";
  constexpr int kBlock = 4096;
  short block[kBlock];
  for (;;) {
    int points = stb_vorbis_get_samples_short_interleaved(owner.decoder, 1, block, kBlock);
    if (points <= 0) break;
    if (pool.size() + static_cast<std::size_t>(points) > largestPool)
      return "it decodes to more sound than this program's memory can hold.";
    pool.insert(pool.end(), block, block + points);
  }
  return {};
}

}  // namespace qz::synth
