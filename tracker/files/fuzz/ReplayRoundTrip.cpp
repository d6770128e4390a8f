// Replays the round trip's corpus: the song made from each seed must be
// written and read back as the same song.
#include "CheckRoundTrip.h"
#include "CorpusSeeds.h"

int main(int argc, char** argv) {
  return replaySeeds(argc, argv,
                     [](const Seed& seed) { return checkRoundTrip(seed.bytes.data(), seed.bytes.size()); });
}
