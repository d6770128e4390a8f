#include "ReadPackage.h"

#include "support/Exception.h"
#include "support/File.h"
#include "setup/package/PackageReader.h"

std::string readWholePackage(const std::string& path) {
  try {
    support::File file;
    file.open(path.c_str(), support::FileMode::Read);
    setup::PackageReader reader(file);
    setup::Header header = reader.readHeader();
    if (header.licence) reader.readLicence();
    reader.readBody();
  } catch (const support::Exception& error) {
    return error.message().c_str();
  }
  return "";
}
