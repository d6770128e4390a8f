// Replays the fuzz corpus through the song reader. Seeds named "ok-*" are
// songs and must read to the end; every other seed must be refused. Each
// result must keep the reader's promises.
#include <string>

#include "CheckRead.h"
#include "CorpusSeeds.h"

int main(int argc, char** argv) {
  return replaySeeds(argc, argv, [](const Seed& seed) -> std::string {
    bool read = false;
    std::string broken = checkRead(seed.bytes.data(), seed.bytes.size(), read);
    if (!broken.empty()) return broken;
    bool song = seed.name.compare(0, 3, "ok-") == 0;
    return read == song ? std::string() : read ? "read" : "refused";
  });
}
