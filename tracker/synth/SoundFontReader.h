#pragma once
// Reads a SoundFont 2 file (16-bit samples; SF3's Vorbis-compressed samples
// are decoded as they are read) into the form the synthesizer plays. A file
// that breaks the format anywhere is refused as a whole with a sentence
// saying what is wrong; nothing is ever read outside the file's bytes.

#include <cstddef>
#include <cstdint>

#include "synth/ByteSource.h"
#include "synth/LoadResult.h"
#include "synth/SoundFont.h"

namespace qz::synth {

// More sample data than this could not be held by a 32-bit program beside
// everything else it holds, so such a file is refused before any of it is
// read (the largest common General MIDI sound fonts hold about 150 MB).
constexpr std::uint64_t kLargestSampleData = 640ull * 1024 * 1024;

// Fills `font` (only when the whole file is good).
LoadResult readSoundFont(ByteSource& source, SoundFont& font);

}  // namespace qz::synth
