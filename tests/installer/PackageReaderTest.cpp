#include "AllocationProbe.h"
#include "PackageSamples.h"

#include "support/Exception.h"
#include "setup/package/Messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>

using packer::Compression;
using packer::PackageContent;
using packer::PackageWriter;
using setup::Bytes;
using setup::PackageBody;

namespace {

struct Written {
  std::string path;
  Bytes package;
  std::vector<std::size_t> recordStarts;
};

Written writeSetup(const TempFolder& folder, const PackageContent& content, Compression compression,
                   const char* name = "setup.exe") {
  PackageWriter writer(compression);
  Written written;
  written.package = writer.write(content);
  written.recordStarts = writer.recordStarts();
  written.path = folder.write(name, packer::appendPackage(samples::bytesOf(samples::kStub), written.package));
  return written;
}

// stub + package bytes + a trailer pointing at the package start.
std::string writeRaw(const TempFolder& folder, const Bytes& package, const char* name = "raw.exe") {
  return folder.write(name, packer::appendPackage(samples::bytesOf(samples::kStub), package));
}

// Reads header, licence and body; returns the message thrown, or "" when
// the whole package was read.
std::string readAll(const std::string& path) {
  try {
    samples::OpenSetup setup(path);
    setup::Header header = setup.reader->readHeader();
    if (header.licence) setup.reader->readLicence();
    setup.reader->readBody();
  } catch (const support::Exception& error) {
    return error.message().c_str();
  }
  return "";
}

// What reading a whole setup file ended with, and the most memory it held
// above what the open file and reader take.
struct Measured {
  std::string message;
  std::size_t peakBytes = 0;
};

Measured readMeasured(const std::string& path) {
  samples::OpenSetup setup(path);
  AllocationProbe probe;
  Measured measured;
  try {
    setup::Header header = setup.reader->readHeader();
    if (header.licence) setup.reader->readLicence();
    setup.reader->readBody();
  } catch (const support::Exception& error) {
    measured.message = error.message().c_str();
  }
  measured.peakBytes = probe.peakGrowth();
  return measured;
}

void expectSameFiles(const std::vector<setup::FileEntry>& expected,
                     const std::vector<setup::FileEntry>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const setup::FileEntry& want = expected[index];
    const setup::FileEntry& got = actual[index];
    EXPECT_EQ(want.name, got.name);
    EXPECT_EQ(want.size, got.size);
    EXPECT_EQ(want.destinationType, got.destinationType);
    EXPECT_EQ(want.subFolder, got.subFolder);
    EXPECT_TRUE(want.time == got.time) << want.name.c_str();
    EXPECT_EQ(want.versionCheck, got.versionCheck);
    EXPECT_TRUE(want.version == got.version) << want.name.c_str();
    EXPECT_EQ(want.replaceAtRestart, got.replaceAtRestart);
    EXPECT_EQ(want.selfRegister, got.selfRegister);
    EXPECT_EQ(want.shared, got.shared);
  }
}

void expectSameRegistry(const setup::RegistryList& expected, const setup::RegistryList& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t key = 0; key < expected.size(); ++key) {
    EXPECT_EQ(expected[key].path, actual[key].path);
    ASSERT_EQ(expected[key].values.size(), actual[key].values.size());
    for (std::size_t value = 0; value < expected[key].values.size(); ++value) {
      EXPECT_EQ(expected[key].values[value].type, actual[key].values[value].type);
      EXPECT_EQ(expected[key].values[value].text, actual[key].values[value].text);
    }
  }
}

class PackageRoundTrip : public testing::TestWithParam<Compression> {};

TEST_P(PackageRoundTrip, EveryFieldComesBack) {
  TempFolder folder;
  PackageContent content = samples::fullContent();
  Written written = writeSetup(folder, content, GetParam());

  samples::OpenSetup setup(written.path);
  setup::Header header = setup.reader->readHeader();
  EXPECT_EQ(content.header.productName, header.productName);
  EXPECT_EQ(content.header.productVersion, header.productVersion);
  EXPECT_EQ(content.header.windowClass, header.windowClass);
  EXPECT_EQ(content.header.programFile, header.programFile);
  const bool want[] = {true, false, true, false, true, false, true, false, true};
  const bool got[] = {header.destinationPage, header.shortcutsPage,    header.licence,
                      header.welcomePage,     header.programsShortcut, header.desktopShortcut,
                      header.startupShortcut, header.runWhenDone,      header.closeRunningProgram};
  for (int flag = 0; flag < 9; ++flag) EXPECT_EQ(want[flag], got[flag]) << "header flag " << flag;
  EXPECT_STREQ("Terms\r\nof use", setup.reader->readLicence().c_str());

  PackageBody body = setup.reader->readBody();
  EXPECT_EQ(content.uninstaller, body.uninstaller);
  expectSameFiles(content.files, body.files);
  EXPECT_EQ(content.fileData, body.fileData);
  EXPECT_EQ(setup.file.size() - 4, setup.file.position());
  setup.reader->returnToLists();
  samples::CollectedLists lists = samples::readLists(*setup.reader);
  expectSameRegistry(content.userRegistry, lists.userRegistry);
  expectSameRegistry(content.machineRegistry, lists.machineRegistry);
  ASSERT_EQ(1u, lists.associations.size());
  const setup::Association& association = lists.associations[0];
  EXPECT_STREQ("qzn", association.extension.c_str());
  EXPECT_STREQ("Quenzel.Song", association.typeName.c_str());
  EXPECT_STREQ("Quenzel song", association.description.c_str());
  EXPECT_STREQ("\"<Destination>\\Quenzel.exe\"", association.command.c_str());
  EXPECT_STREQ("<Destination>\\Quenzel.exe", association.iconFile.c_str());
  EXPECT_EQ(1, association.iconIndex);
  ASSERT_EQ(2u, lists.runList.size());
  EXPECT_STREQ("<Temp>\\runtime.exe", lists.runList[0].file.c_str());
  EXPECT_STREQ("/q", lists.runList[0].parameters.c_str());
  EXPECT_TRUE(lists.runList[0].onlyBeforeWindows2000);
  EXPECT_STREQ("", lists.runList[1].parameters.c_str());
  EXPECT_FALSE(lists.runList[1].onlyBeforeWindows2000);
  EXPECT_EQ(setup.file.size() - 4, setup.file.position());
}

INSTANTIATE_TEST_SUITE_P(ZlibAndStoredBlocks, PackageRoundTrip,
                         testing::Values(Compression::Zlib, Compression::Stored));

TEST(PackageReader, StoredBlocksCarryTheirSizeWithCompressedSizeZero) {
  TempFolder folder;
  Written written = writeSetup(folder, samples::fullContent(), Compression::Stored);
  // The uninstaller block follows header and licence block: C = 0, U = its size.
  std::size_t uninstallerBlock = written.recordStarts[2];
  std::int32_t compressedSize, size;
  std::memcpy(&compressedSize, &written.package[uninstallerBlock], 4);
  std::memcpy(&size, &written.package[uninstallerBlock + 4], 4);
  EXPECT_EQ(0, compressedSize);
  EXPECT_EQ(static_cast<std::int32_t>(samples::fullContent().uninstaller.size()), size);
}

TEST(PackageReader, EmptyPackageHasNoDataBlockAndFourEmptyLists) {
  TempFolder folder;
  Written written = writeSetup(folder, samples::emptyContent(), Compression::Zlib);
  // header, uninstaller block, then five zero counts: files, two registry lists, associations, run list
  std::size_t uninstallerEnd = written.recordStarts[2];
  EXPECT_EQ(uninstallerEnd + 5 * 4, written.package.size());
  EXPECT_EQ(Bytes(20, 0), Bytes(written.package.begin() + static_cast<std::ptrdiff_t>(uninstallerEnd),
                                written.package.end()));

  samples::OpenSetup setup(written.path);
  setup::Header header = setup.reader->readHeader();
  EXPECT_STREQ("Empty", header.productName.c_str());
  EXPECT_FALSE(header.welcomePage || header.licence || header.destinationPage || header.shortcutsPage);
  PackageBody body = setup.reader->readBody();
  EXPECT_EQ(samples::bytesOf("MZ"), body.uninstaller);
  EXPECT_TRUE(body.files.empty() && body.fileData.empty());
  setup.reader->returnToLists();
  samples::CollectedLists lists = samples::readLists(*setup.reader);
  EXPECT_TRUE(lists.userRegistry.empty() && lists.machineRegistry.empty() && lists.associations.empty() &&
              lists.runList.empty());
}

TEST(PackageReader, TrailerMustPointAtAWholeHeader) {
  TempFolder folder;
  Bytes package = PackageWriter(Compression::Zlib).write(samples::emptyContent());
  Bytes good = packer::appendPackage(samples::bytesOf(samples::kStub), package);
  auto withTrailer = [&](std::int64_t offset) {
    Bytes bytes(good.begin(), good.end() - 4);
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(offset) >> shift));
    return folder.write("trailer.exe", bytes);
  };
  std::int64_t fileSize = static_cast<std::int64_t>(good.size());
  for (std::int64_t offset :
       {std::int64_t(-1), fileSize, fileSize - 4, fileSize - 4 - 132, std::int64_t(0x7fffffff)})
    EXPECT_EQ(setup::message::kReadError, readAll(withTrailer(offset))) << offset;
  // An offset inside the stub reads stub bytes as the header: the product
  // name is then garbage, or the records run past the end.
  EXPECT_NE("", readAll(withTrailer(10)));
  EXPECT_EQ(setup::message::kReadError, readAll(folder.write("tiny.exe", std::string("MZ\0\0\0\0", 6))));
  EXPECT_EQ("", readAll(withTrailer(static_cast<std::int64_t>(samples::kStub.size()))));
}

TEST(PackageReader, TruncationAtEveryRecordBoundaryIsAReadError) {
  TempFolder folder;
  for (Compression compression : {Compression::Zlib, Compression::Stored}) {
    Written written = writeSetup(folder, samples::fullContent(), compression);
    ASSERT_GT(written.recordStarts.size(), 10u);
    for (std::size_t boundary : written.recordStarts) {
      if (boundary == written.package.size()) continue;  // the whole package
      Bytes cut(written.package.begin(), written.package.begin() + static_cast<std::ptrdiff_t>(boundary));
      std::string message = readAll(writeRaw(folder, cut));
      EXPECT_EQ(setup::message::kReadError, message) << "cut at " << boundary;
    }
  }
}

TEST(PackageReader, TruncationAnywhereEndsWithAPackageMessage) {
  TempFolder folder;
  Written written = writeSetup(folder, samples::fullContent(), Compression::Zlib);
  const std::set<std::string> packageMessages = {setup::message::kReadError, setup::message::kInflateError,
                                                 setup::message::kNoMemory};
  for (std::size_t length = 0; length < written.package.size(); ++length) {
    Bytes cut(written.package.begin(), written.package.begin() + static_cast<std::ptrdiff_t>(length));
    std::string message = readAll(writeRaw(folder, cut));
    EXPECT_EQ(1u, packageMessages.count(message)) << "cut at " << length << ": \"" << message << "\"";
  }
}

TEST(PackageReader, BytesAfterTheRunListAreDamage) {
  TempFolder folder;
  Bytes package = PackageWriter(Compression::Zlib).write(samples::emptyContent());
  package.push_back(0);
  EXPECT_EQ(setup::message::kReadError, readAll(writeRaw(folder, package)));
}

// Overwrites the 32-bit integer at offset of a package.
void patchInteger(Bytes& package, std::size_t offset, std::int32_t value) {
  std::memcpy(&package[offset], &value, 4);
}

TEST(PackageReader, DamagedBlocksAreUncompressErrorsWithoutHugeAllocations) {
  TempFolder folder;
  Written written = writeSetup(folder, samples::fullContent(), Compression::Zlib);
  std::size_t dataBlock = written.recordStarts[7];  // after the three file entries
  std::size_t licenceBlock = written.recordStarts[1];

  struct Damage {
    const char* what;
    std::size_t offset;
    std::int32_t value;
    const char* expected;
  };
  const Damage damages[] = {
      {"stream bytes", dataBlock + 20, 0x0badf00d, setup::message::kInflateError},
      {"size one larger", dataBlock + 4, 18 + 17 + 5000 + 1, setup::message::kInflateError},
      {"size one smaller", dataBlock + 4, 18 + 17 + 5000 - 1, setup::message::kInflateError},
      {"size beyond any inflation", dataBlock + 4, 0x7fffffff, setup::message::kInflateError},
      {"compressed size beyond the file", dataBlock, 0x7fffffff, setup::message::kReadError},
      {"negative compressed size", licenceBlock, -5, setup::message::kReadError},
      {"negative size", licenceBlock + 4, -5, setup::message::kReadError},
  };
  for (const Damage& damage : damages) {
    Bytes package = written.package;
    patchInteger(package, damage.offset, damage.value);
    EXPECT_EQ(damage.expected, readAll(writeRaw(folder, package))) << damage.what;
  }
}

TEST(PackageReader, FileSizesMustAddUpToTheDataBlock) {
  TempFolder folder;
  Written written = writeSetup(folder, samples::fullContent(), Compression::Stored);
  std::size_t firstEntry = written.recordStarts[4];
  std::size_t sizeField = firstEntry + std::strlen("instrubank.ini") + 1;
  for (std::int32_t size : {1, -1}) {
    Bytes package = written.package;
    patchInteger(package, sizeField, size);
    EXPECT_NE("", readAll(writeRaw(folder, package))) << size;
  }
  Bytes package = written.package;
  patchInteger(package, sizeField, 18 + 1);
  EXPECT_EQ(setup::message::kInflateError, readAll(writeRaw(folder, package)));
}

TEST(PackageReader, CountsTheRestCannotHoldFailBeforeAllocating) {
  TempFolder folder;
  Written written = writeSetup(folder, samples::emptyContent(), Compression::Zlib);
  std::size_t counts = written.recordStarts[2];
  for (int list = 0; list < 5; ++list) {
    for (std::int32_t count : {0x7fffffff, -1, 1}) {
      Bytes package = written.package;
      patchInteger(package, counts + 4 * list, count);
      EXPECT_EQ(setup::message::kReadError, readAll(writeRaw(folder, package))) << list << " " << count;
    }
  }
}

struct UnsafeCase {
  const char* name;
  const char* subFolder;
};

TEST(PackageReader, NamesOutsideTheirFolderAreRefused) {
  TempFolder folder;
  const UnsafeCase cases[] = {
      {"..", ""},
      {".. ", ""},
      {"...", ""},
      {"", ""},
      {"a\\b.txt", ""},
      {"a/b.txt", ""},
      {"C:evil.dll", ""},
      {"file.txt:stream", ""},
      {"ok.txt", "..\\"},
      {"ok.txt", "a\\..\\..\\"},
      {"ok.txt", "\\abs\\"},
      {"ok.txt", "/abs\\"},
      {"ok.txt", "C:\\"},
      {"ok.txt", "a\\\\b\\"},
      {"ok.txt", "help"},
      {"ok.txt", "a/../"},
      {"ok.txt", "\\\\server\\share\\"},
      // devices, with or without an extension
      {"CON", ""},
      {"nul.txt", ""},
      {"Com1", ""},
      {"LPT9.log", ""},
      {"aux .txt", ""},
      {"prn.a.b", ""},
      {"CONIN$", ""},
      {"conout$.txt", ""},
      {"COM0", ""},
      {"com\xB9.txt", ""},
      {"ok.txt", "nul\\"},
      {"ok.txt", "help\\Lpt3\\"},
      // characters Windows refuses in names
      {"a<b", ""},
      {"a>b", ""},
      {"a|b", ""},
      {"a*b", ""},
      {"a?b", ""},
      {"a\"b", ""},
      {"a\tb", ""},
      {"a\nb", ""},
      {"\x01", ""},
      {"\x1f.txt", ""},
      {"ok.txt", "a|b\\"},
      {"ok.txt", "x\ry\\"},
  };
  for (const UnsafeCase& unsafe : cases) {
    PackageContent content = samples::fullContent();
    content.files[1].name = unsafe.name;
    content.files[1].subFolder = unsafe.subFolder;
    Written written = writeSetup(folder, content, Compression::Zlib);
    EXPECT_EQ(setup::message::kUnsafeName, readAll(written.path))
        << unsafe.name << " in " << unsafe.subFolder;
  }
  for (const char* product : {"", "..", "a\\b", "C:x", "CON", "nul.txt", "a|b", "Q?", "x\ny", "x\ry"}) {
    PackageContent content = samples::emptyContent();
    content.header.productName = product;
    Written written = writeSetup(folder, content, Compression::Zlib);
    EXPECT_EQ(setup::message::kUnsafeName, readAll(written.path)) << product;
  }
  for (const char* program : {"..\\..\\WINDOWS\\system32\\cmd.exe", "C:\\x.exe", "\\x.exe",
                              "bin\\..\\..\\x.exe", "bin\\", "nul", "a|b.exe", "a\nb.exe", "bin\\\\x.exe"}) {
    PackageContent content = samples::emptyContent();
    content.header.programFile = program;
    Written written = writeSetup(folder, content, Compression::Zlib);
    EXPECT_EQ(setup::message::kUnsafeName, readAll(written.path)) << program;
  }

  PackageContent content = samples::fullContent();
  content.files[0].name = "console.txt";
  content.files[1].name = "a..b.txt";
  content.files[1].subFolder = "help\\.hidden\\x y\\COM10\\nullish\\lpt\\";
  content.header.productName = "Quenzel 2.1 (test) & co";
  content.header.programFile = "bin\\Quenzel.exe";
  EXPECT_EQ("", readAll(writeSetup(folder, content, Compression::Zlib).path));
  content.header.programFile = "";
  EXPECT_EQ("", readAll(writeSetup(folder, content, Compression::Zlib).path));
}

TEST(PackageReader, HeaderTextsWithControlCharactersAreRefused) {
  TempFolder folder;
  for (const char* text : {"W\n1\nC:\\boot.ini\n0", "W\r", "\tW", "W\x01", "\x1f"}) {
    PackageContent content = samples::emptyContent();
    content.header.windowClass = text;
    EXPECT_EQ(setup::message::kReadError, readAll(writeSetup(folder, content, Compression::Zlib).path))
        << text;
    content = samples::emptyContent();
    content.header.productVersion = text;
    EXPECT_EQ(setup::message::kReadError, readAll(writeSetup(folder, content, Compression::Zlib).path))
        << text;
  }
  PackageContent content = samples::emptyContent();
  content.header.windowClass = "Thunder RT6 Form #1 \x7f \xe9";
  content.header.productVersion = "2.1 beta (r\xe9vision 3)";
  EXPECT_EQ("", readAll(writeSetup(folder, content, Compression::Zlib).path));
}

TEST(PackageReader, UnknownDestinationTypesAreRefusedWhileReading) {
  TempFolder folder;
  for (std::int32_t type : {7, -1, 100}) {
    PackageContent content = samples::fullContent();
    content.files[2].destinationType = type;
    EXPECT_EQ(setup::message::kUnknownDestination,
              readAll(writeSetup(folder, content, Compression::Zlib).path));
  }
}

TEST(PackageReader, BoundedNamesNeedTheirNulWithin261Bytes) {
  TempFolder folder;
  PackageContent content = samples::fullContent();
  content.files[0].name = std::string(260, 'n').c_str();
  Written written = writeSetup(folder, content, Compression::Stored);
  EXPECT_EQ("", readAll(written.path));
  Bytes package = written.package;
  std::size_t nul = written.recordStarts[4] + 260;
  package[nul] = 'n';  // now 261 characters without a NUL in reach
  EXPECT_EQ(setup::message::kReadError, readAll(writeRaw(folder, package)));
}

TEST(PackageReader, FixedTextFieldsIgnoreBytesAfterTheirNul) {
  TempFolder folder;
  Bytes package = PackageWriter(Compression::Zlib).write(samples::emptyContent());
  std::memcpy(&package[6], "leftover", 8);  // after "Empty\0" in the product name field
  samples::OpenSetup setup(writeRaw(folder, package));
  EXPECT_STREQ("Empty", setup.reader->readHeader().productName.c_str());
}

}  // namespace

namespace {

struct TextBoundCase {
  const char* what;
  int longest;
  std::function<void(PackageContent&, const setup::String&)> place;
};

TEST(PackageReader, ListTextsEndWithinTheirBounds) {
  using setup::String;
  const TextBoundCase cases[] = {
      {"registry key path", setup::kLongestKeyName,
       [](PackageContent& c, const String& text) {
         c.userRegistry.push_back({text, {}});
       }},
      {"registry value item", setup::kLongestText,
       [](PackageContent& c, const String& text) {
         c.machineRegistry.push_back({"Software\\Q", {{1, text}}});
       }},
      {"extension", setup::kLongestKeyName,
       [](PackageContent& c, const String& text) {
         c.associations.push_back({text, "T", "D", "c", "i", 0});
       }},
      {"type name", setup::kLongestKeyName,
       [](PackageContent& c, const String& text) {
         c.associations.push_back({"e", text, "D", "c", "i", 0});
       }},
      {"description", setup::kLongestText,
       [](PackageContent& c, const String& text) {
         c.associations.push_back({"e", "T", text, "c", "i", 0});
       }},
      {"command", setup::kLongestPath,
       [](PackageContent& c, const String& text) {
         c.associations.push_back({"e", "T", "D", text, "i", 0});
       }},
      {"icon", setup::kLongestPath,
       [](PackageContent& c, const String& text) {
         c.associations.push_back({"e", "T", "D", "c", text, 0});
       }},
      {"program to run", setup::kLongestPath,
       [](PackageContent& c, const String& text) {
         c.runList.push_back({text, "", false});
       }},
      {"parameters", setup::kLongestText,
       [](PackageContent& c, const String& text) {
         c.runList.push_back({"p.exe", text, false});
       }},
  };
  TempFolder folder;
  for (const TextBoundCase& bound : cases) {
    for (int length : {bound.longest, bound.longest + 1, 1 << 20}) {
      PackageContent content = samples::emptyContent();
      bound.place(content, String(std::string(static_cast<std::size_t>(length), 'x').c_str()));
      Written written = writeSetup(folder, content, Compression::Zlib);
      const std::string expected = length <= bound.longest ? "" : setup::message::kReadError;
      EXPECT_EQ(expected, readAll(written.path)) << bound.what << " of " << length << " characters";
    }
  }
}

TEST(PackageReader, FileDataSizeIsComparedBeforeAnyMemoryIsTaken) {
  TempFolder folder;
  PackageContent content = samples::emptyContent();
  std::string noise(65536, '\0');
  std::mt19937 random(8);
  for (char& byte : noise) byte = static_cast<char>(random());
  content.files.push_back(samples::entry("noise.bin", noise, 0));
  content.fileData = samples::bytesOf(noise);
  Written written = writeSetup(folder, content, Compression::Zlib);
  std::size_t dataBlock = written.recordStarts[4];
  Bytes package = written.package;
  patchInteger(package, dataBlock + 4, 60000000);  // within what deflate could expand to

  Measured measured = readMeasured(writeRaw(folder, package));
  EXPECT_EQ(setup::message::kInflateError, measured.message);
  EXPECT_LT(measured.peakBytes, 1u << 20);
}

struct ManyItemsCase {
  const char* what;
  std::function<void(PackageContent&)> add;
};

TEST(PackageReader, ListsAreCheckedWithoutBeingHeld) {
  const int items = 100000;
  const ManyItemsCase cases[] = {
      {"registry values",
       [](PackageContent& c) {
         c.userRegistry.push_back({"Software\\Q", {}});
         c.userRegistry.back().values.assign(items, {1, ""});
       }},
      {"registry keys",
       [](PackageContent& c) {
         c.machineRegistry.assign(items, {"", {}});
       }},
      {"file types",
       [](PackageContent& c) {
         c.associations.assign(items, {"", "", "", "c", "i", 0});
       }},
      {"programs to run",
       [](PackageContent& c) {
         c.runList.assign(items, {"", "", false});
       }},
  };
  TempFolder folder;
  for (const ManyItemsCase& many : cases) {
    PackageContent content = samples::emptyContent();
    many.add(content);
    Written written = writeSetup(folder, content, Compression::Zlib);
    Measured measured = readMeasured(written.path);
    EXPECT_EQ("", measured.message) << many.what;
    EXPECT_LT(measured.peakBytes, written.package.size()) << many.what;
  }
}

}  // namespace
