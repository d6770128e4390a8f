#pragma once
// What every import must give, whatever the bytes: a refusal with its
// reason, or a file whose song the program can put in place.

#include <cstddef>
#include <string>

// Reads `size` bytes as a MIDI file and makes a song of what was read;
// returns "" when both keep their promises, else what was broken. `read`
// is set when the file was read.
std::string checkImport(const char* data, std::size_t size, bool& read);
