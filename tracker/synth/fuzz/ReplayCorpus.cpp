// Replays the fuzz corpus through the sound font reader and the
// synthesizer. Seeds named "ok-*" are sound fonts and must be read; every
// other seed must be refused. Each result must keep the reader's promises.
#include <string>

#include "CheckSoundFont.h"
#include "CorpusSeeds.h"

int main(int argc, char** argv) {
  return replaySeeds(argc, argv, [](const Seed& seed) -> std::string {
    bool read = false;
    std::string broken = checkSoundFont(seed.bytes.data(), seed.bytes.size(), read);
    if (!broken.empty()) return broken;
    bool soundFont = seed.name.compare(0, 3, "ok-") == 0;
    return read == soundFont ? std::string() : read ? "read" : "refused";
  });
}
