#pragma once
// What every read of a song file must give, whatever the bytes: a complete
// song whose every count and value the program can put in place, or a
// refusal with its reason.

#include <cstddef>
#include <string>

#include "files/SongReader.h"

// Reads `size` bytes as a song file; returns "" when the result keeps its
// promises, else what it broke. `read` is set when a song came out.
std::string checkRead(const char* data, std::size_t size, bool& read);
