// Replays the fuzz corpus through the song reader. Seeds named "ok-*" are
// songs and must read to the end; every other seed must be refused. Each
// result must keep the reader's promises.
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "CheckRead.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  DIR* folder = ::opendir(argv[1]);
  if (!folder) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 2;
  }
  int seeds = 0, wrong = 0;
  while (struct dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name[0] == '.') continue;
    ++seeds;
    std::ifstream in(std::string(argv[1]) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string content = bytes.str();
    bool read = false;
    std::string broken = checkRead(content.data(), content.size(), read);
    bool song = name.compare(0, 3, "ok-") == 0;
    if (!broken.empty() || read != song) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), !broken.empty() ? broken.c_str() : read ? "read" : "refused");
      ++wrong;
    }
  }
  ::closedir(folder);
  std::printf("%d seeds replayed, %d wrong\n", seeds, wrong);
  return wrong == 0 && seeds > 0 ? 0 : 1;
}
