#pragma once
// What the writer writes, the reader reads back as the same song: any song
// the program can hold, decoded from the fuzzer's bytes, is written to
// memory, read again and compared in all a file holds.

#include <cstddef>
#include <string>

// "" when the song made from `size` bytes comes back the same; else what
// went wrong.
std::string checkRoundTrip(const char* data, std::size_t size);
