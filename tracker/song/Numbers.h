#pragma once
// How the tracker reads numbers typed into fields, input boxes, the
// configuration line and song files, and how it rounds.

#include <string>
#include <string_view>

namespace qz::song {

// The text's leading numeric part, leading blanks skipped: a decimal number
// (sign, digits, a decimal point, an exponent) or a hexadecimal one after
// "&h". Text without one counts as 0.
double numericValue(std::string_view text);

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2).
long roundHalfEven(double v);

// Upper-case hexadecimal digits without leading zeros ("0", "F", "10").
std::string hexText(long v);

}  // namespace qz::song
