#pragma once

#include "PackageWriter.h"

#include <string>

// The packer's manifest: a readable text file naming everything a package
// carries (format in installer/README.md). Loading it reads the files it
// names and refuses, with the manifest's line, anything a package cannot
// carry or setup would refuse.
namespace packer {

struct LoadedManifest {
  PackageContent content;
  Compression compression = Compression::Zlib;
};

// manifestPath's folder is where relative source paths start.
LoadedManifest loadManifest(const std::string& manifestPath);

// The same from text already in memory; sourceFolder replaces the manifest's
// folder.
LoadedManifest parseManifest(const std::string& text, const std::string& sourceFolder,
                             const std::string& manifestName = "manifest");

// A whole file, or a PackerError naming it as what.
setup::Bytes readWholeFile(const std::string& path, const std::string& what);

// A file's last-write time in the package's encoding (UTC, month plus one).
support::FileTime fileTimeOf(const std::string& path);

}  // namespace packer
