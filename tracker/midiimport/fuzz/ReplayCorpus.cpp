// Replays the fuzz corpus through the MIDI file reader and the import.
// Seeds named "ok-*" are MIDI files and must be read; every other seed must
// be refused. Each result must keep the import's promises.
#include <string>

#include "CheckImport.h"
#include "CorpusSeeds.h"

int main(int argc, char** argv) {
  return replaySeeds(argc, argv, [](const Seed& seed) -> std::string {
    bool read = false;
    std::string broken = checkImport(seed.bytes.data(), seed.bytes.size(), read);
    if (!broken.empty()) return broken;
    bool midiFile = seed.name.compare(0, 3, "ok-") == 0;
    return read == midiFile ? std::string() : read ? "read" : "refused";
  });
}
