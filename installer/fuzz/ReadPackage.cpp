#include "ReadPackage.h"

#include "lib/Exception.h"
#include "lib/File.h"
#include "setup/package/PackageReader.h"

std::string readWholePackage(const std::string& path) {
  try {
    OrvLib::File file;
    file.open(path.c_str(), OrvLib::FileMode::Read);
    setup::PackageReader reader(file);
    setup::Header header = reader.readHeader();
    if (header.licence) reader.readLicence();
    reader.readBody();
  } catch (const OrvLib::Exception& error) {
    return error.message().c_str();
  }
  return "";
}
