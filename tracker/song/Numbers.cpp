/*
 * Reads numbers from typed text leniently: the longest numeric start counts, the rest is ignored,
 * and text without one gives 0 instead of an error. Also rounds and writes hexadecimal.
 */
#include "song/Numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qz::song {

double numericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string_view s = text.substr(i);
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H')) {
    double v = 0;
    // Stops at the first character that is not a hexadecimal digit: "&H1Fz" gives 1 * 16 + 15 =
    // 31, and "&H" alone 0.
    for (std::size_t k = 2; k < s.size() && std::isxdigit(static_cast<unsigned char>(s[k])); ++k) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[k])));
      v = v * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return v;
  }
  // Copy the longest prefix that looks like a decimal number, then convert.
  std::size_t k = 0;
  std::string num;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) num += s[k++];
  bool digits = false;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) num += s[k++], digits = true;
  if (k < s.size() && s[k] == '.') {
    num += s[k++];
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) num += s[k++], digits = true;
  }
  if (!digits) return 0;
  // The exponent counts only with digits of its own: "2e3" is 2000, "2e" is 2.
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    std::size_t e = k + 1;
    std::string exp = "e";
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) exp += s[e++];
    bool expDigits = false;
    while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) exp += s[e++], expDigits = true;
    if (expDigits) num += exp;
  }
  double v = std::strtod(num.c_str(), nullptr);
  // An overflow such as "1e999" becomes infinity in strtod and is returned as 0.
  return std::isfinite(v) ? v : 0;
}

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
long roundHalfEven(double v) { return static_cast<long>(std::nearbyint(v)); }

std::string hexText(long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(v));
  return buf;
}

}  // namespace qz::song
