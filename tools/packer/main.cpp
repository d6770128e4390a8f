// qzpack: writes setup.exe from the installer stub and a manifest.
#include "Manifest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

namespace {

void writeOutput(const char* path, const setup::Bytes& bytes) {
  // Written beside the target first, so a failed run never leaves half a setup.exe.
  std::string temporary = std::string(path) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw packer::PackerError(std::string("\"") + temporary + "\" cannot be written");
  }
  if (std::rename(temporary.c_str(), path) != 0)
    throw packer::PackerError(std::string("\"") + path + "\" cannot be written: " + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s STUB.exe MANIFEST OUTPUT.exe\n", argv[0]);
    return 2;
  }
  try {
    packer::LoadedManifest manifest = packer::loadManifest(argv[2]);
    setup::Bytes stub = packer::readWholeFile(argv[1], "stub");
    packer::PackageWriter writer(manifest.compression);
    setup::Bytes package = writer.write(manifest.content);
    writeOutput(argv[3], packer::appendPackage(stub, package));
    std::printf("%s: %zu files, %zu bytes of file data, package %zu bytes after a %zu-byte stub\n", argv[3],
                manifest.content.files.size(), manifest.content.fileData.size(), package.size(), stub.size());
    return 0;
  } catch (const packer::PackerError& error) {
    std::fprintf(stderr, "qzpack: %s\n", error.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "qzpack: not enough memory for the files of the package\n");
    return 1;
  }
}
