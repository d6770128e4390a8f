// Replays the round trip's corpus: the song made from each seed must be
// written and read back as the same song.
#include <cstdio>
#include <string>

#include "CheckRoundTrip.h"
#include "Seeds.h"

int main(int argc, char** argv) {
  std::vector<Seed> seeds;
  if (argc != 2 || !readSeeds(argv[1], seeds)) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER (a folder that can be read)\n", argv[0]);
    return 2;
  }
  int wrong = 0;
  for (const Seed& seed : seeds) {
    std::string broken = checkRoundTrip(seed.bytes.data(), seed.bytes.size());
    if (!broken.empty()) {
      std::fprintf(stderr, "%s: %s\n", seed.name.c_str(), broken.c_str());
      ++wrong;
    }
  }
  std::printf("%zu seeds replayed, %d wrong\n", seeds.size(), wrong);
  return wrong == 0 && !seeds.empty() ? 0 : 1;
}
