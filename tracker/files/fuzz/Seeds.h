#pragma once
// The seed files of a corpus folder, for the replays that ctest runs.

#include <dirent.h>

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
