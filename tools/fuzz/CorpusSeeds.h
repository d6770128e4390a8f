#pragma once
// The seed files of a corpus folder, for the replays that ctest runs.

#include <dirent.h>

#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct Seed {
  std::string name;
  std::string bytes;
};

// Every file of `folder` but the hidden ones; false when it cannot be read.
inline bool readSeeds(const std::string& folder, std::vector<Seed>& seeds) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name[0] == '.') continue;
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    seeds.push_back({name, bytes.str()});
  }
  ::closedir(dir);
  return true;
}

// The replay's main: every seed of the folder named on the command line goes
// through `whatIsWrong`, which answers an empty text for a seed that keeps
// its promises. Exits 0 when every seed did (and there was one), 1 when one
// did not, 2 on a wrong command line.
template <class Check>
int replaySeeds(int argc, char** argv, Check whatIsWrong) {
  std::vector<Seed> seeds;
  if (argc != 2 || !readSeeds(argv[1], seeds)) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER (a folder that can be read)\n", argv[0]);
    return 2;
  }
  int wrong = 0;
  for (const Seed& seed : seeds) {
    std::string broken = whatIsWrong(seed);
    if (!broken.empty()) {
      std::fprintf(stderr, "%s: %s\n", seed.name.c_str(), broken.c_str());
      ++wrong;
    }
  }
  std::printf("%zu seeds replayed, %d wrong\n", seeds.size(), wrong);
  return wrong == 0 && !seeds.empty() ? 0 : 1;
}
