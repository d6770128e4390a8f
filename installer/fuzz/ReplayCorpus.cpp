// Replays the fuzz corpus through the package reader. Seeds named "ok-*"
// are complete packages and must read to the end; every other seed must
// fail with a package message.
#include "ReadPackage.h"

#include <dirent.h>

#include <cstdio>
#include <string>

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
  int seeds = 0;
  int wrong = 0;
  while (struct dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name[0] == '.') continue;
    ++seeds;
    std::string message = readWholePackage(std::string(argv[1]) + "/" + name);
    bool complete = name.compare(0, 3, "ok-") == 0;
    if (complete != message.empty()) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), message.empty() ? "read to the end" : message.c_str());
      ++wrong;
    }
  }
  ::closedir(folder);
  std::printf("%d seeds replayed, %d wrong\n", seeds, wrong);
  return wrong == 0 && seeds > 0 ? 0 : 1;
}
