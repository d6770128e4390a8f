#include "synth/VorbisSamples.h"

#include <climits>
#include <vector>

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

// The stream's first `count` packets, as the Ogg pages lace them; fewer
// when the stream ends first.
std::vector<std::vector<std::uint8_t>> firstPackets(const std::uint8_t* stream, std::size_t size,
                                                    std::size_t count) {
  std::vector<std::vector<std::uint8_t>> packets(1);
  std::size_t at = 0;
  while (packets.size() <= count && at + 27 <= size) {
    if (stream[at] != 'O' || stream[at + 1] != 'g' || stream[at + 2] != 'g' || stream[at + 3] != 'S') break;
    std::size_t segments = stream[at + 26];
    std::size_t data = at + 27 + segments;
    if (data > size) break;
    for (std::size_t s = 0; s < segments && packets.size() <= count; ++s) {
      std::size_t length = stream[at + 27 + s];
      if (data + length > size) return {};
      packets.back().insert(packets.back().end(), stream + data, stream + data + length);
      data += length;
      if (length < 255) packets.emplace_back();
    }
    at = data;
  }
  packets.pop_back();  // the one being gathered
  return packets;
}

std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The comment header (the second packet) with every length inside it: the
// decoder trusts those lengths, and one that runs past the packet would
// make it write outside its memory.
bool commentHeaderFits(const std::uint8_t* stream, std::size_t size) {
  std::vector<std::vector<std::uint8_t>> packets = firstPackets(stream, size, 2);
  if (packets.size() < 2) return false;
  const std::vector<std::uint8_t>& comment = packets[1];
  std::uint64_t length = comment.size(), at = 7;
  if (length < at + 4 || comment[0] != 3) return false;
  auto skipField = [&]() {
    if (at + 4 > length) return false;
    std::uint64_t field = u32(comment.data() + at);
    at += 4 + field;
    return at <= length;
  };
  if (!skipField()) return false;  // the vendor
  if (at + 4 > length) return false;
  std::uint64_t comments = u32(comment.data() + at);
  at += 4;
  for (std::uint64_t c = 0; c < comments; ++c)
    if (!skipField()) return false;
  return at < length;  // the framing bit follows
}

}  // namespace

std::string decodeVorbis(const std::uint8_t* stream, std::size_t size, SamplePool& pool,
                         std::size_t largestPool, std::vector<char>& workspace) {
  if (size > static_cast<std::size_t>(INT_MAX)) return "its compressed stream is too long.";
  if (size < 4 || stream[0] != 'O' || stream[1] != 'g' || stream[2] != 'g' || stream[3] != 'S')
    return "its compressed stream is not a Vorbis stream it can decode.";
  if (!commentHeaderFits(stream, size)) return "its compressed stream is damaged (its comment header).";
  int error = 0;
  workspace.resize(kVorbisWorkspace);
  stb_vorbis_alloc memory{workspace.data(), static_cast<int>(workspace.size())};
  DecoderOwner owner{stb_vorbis_open_memory(stream, static_cast<int>(size), &error, &memory)};
  if (!owner.decoder)
    return "its compressed stream is not a Vorbis stream it can decode (error " + std::to_string(error) +
           ").";
  // Decoded as many channels as the stream has (asking for fewer makes the
  // decoder mix them down, which it does only for two and writes past the
  // buffer otherwise); the first channel is kept.
  int channels = stb_vorbis_get_info(owner.decoder).channels;
  if (channels < 1 || channels > 8)
    return "its compressed stream has " + std::to_string(channels) + " channels.";
  constexpr int kBlock = 4096;
  short block[kBlock];
  for (;;) {
    int frames = stb_vorbis_get_samples_short_interleaved(owner.decoder, channels, block, kBlock);
    if (frames <= 0) break;
    if (pool.size() + static_cast<std::size_t>(frames) > largestPool)
      return "it decodes to more sound than this program's memory can hold.";
    for (int f = 0; f < frames; ++f) pool.push_back(block[f * channels]);
  }
  return {};
}

}  // namespace qz::synth
