#pragma once
// Decodes the Vorbis stream of one compressed sample (SF3) onto the end of
// the sample pool.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "synth/SoundFont.h"

namespace qz::synth {

// The decoder works in this memory, given to it for each stream, and never
// allocates its own: what a damaged stream leaves behind goes with it, and a
// stream that needs more is refused.
constexpr std::size_t kVorbisWorkspace = 1024 * 1024;

// Appends the stream's first channel to `pool`. Returns an empty text on
// success, else what is wrong; the pool never grows beyond `largestPool`
// points (a short stream can claim to hold hours of sound). `workspace`
// holds kVorbisWorkspace bytes.
std::string decodeVorbis(const std::uint8_t* stream, std::size_t size, SamplePool& pool,
                         std::size_t largestPool, std::vector<char>& workspace);

}  // namespace qz::synth
