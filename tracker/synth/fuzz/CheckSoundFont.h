#pragma once
// What the fuzz target and the corpus replay check of a sound font read
// from any bytes: a refusal with its reason, or a sound font whose every
// index and sample point lies in range, that plays a few notes without
// fault and without output beyond what a sound can be.

#include <cstddef>
#include <string>

// Empty when the promises hold; else what broke. `read` tells whether the
// bytes were taken as a sound font.
std::string checkSoundFont(const void* bytes, std::size_t size, bool& read);
