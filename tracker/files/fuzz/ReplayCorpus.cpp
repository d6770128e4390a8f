// Replays the fuzz corpus through the song reader. Seeds named "ok-*" are
// songs and must read to the end; every other seed must be refused. Each
// result must keep the reader's promises.
#include <cstdio>
#include <string>

#include "CheckRead.h"
#include "Seeds.h"

int main(int argc, char** argv) {
  std::vector<Seed> seeds;
  if (argc != 2 || !readSeeds(argv[1], seeds)) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER (a folder that can be read)\n", argv[0]);
    return 2;
  }
  int wrong = 0;
  for (const Seed& seed : seeds) {
    bool read = false;
    std::string broken = checkRead(seed.bytes.data(), seed.bytes.size(), read);
    bool song = seed.name.compare(0, 3, "ok-") == 0;
    if (!broken.empty() || read != song) {
      std::fprintf(stderr, "%s: %s\n", seed.name.c_str(), !broken.empty() ? broken.c_str() : read ? "read" : "refused");
      ++wrong;
    }
  }
  std::printf("%zu seeds replayed, %d wrong\n", seeds.size(), wrong);
  return wrong == 0 && !seeds.empty() ? 0 : 1;
}
