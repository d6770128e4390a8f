#include "TempFolder.h"
#include "support/Array.h"
#include "support/Exception.h"
#include "support/File.h"
#include "support/FileFinder.h"
#include "support/ModulePath.h"
#include "ThrownMessage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

using support::Exception;
using support::File;
using support::FileMode;
using support::String;

namespace {

TEST(SupportArray, IndexesAreChecked) {
  support::Array<String> names(2);
  names[1] = "b";
  EXPECT_EQ(2, names.count());
  EXPECT_STREQ("", names[0].c_str());
  EXPECT_STREQ("b", names[1].c_str());
  EXPECT_EQ("Array::[] out of bounds.", thrownMessage([&] { (void)names[2]; }));
  EXPECT_EQ("Array::[] out of bounds.", thrownMessage([&] { (void)names[-1]; }));
  support::Array<int> none;
  EXPECT_EQ("Array::[] out of bounds.", thrownMessage([&] { (void)none[0]; }));
}

TEST(SupportFile, OpenModesCreateTruncateAndAppend) {
  TempFolder folder;
  String path(folder.file("data.bin").c_str());
  File file;
  EXPECT_EQ("Unable to open file.", thrownMessage([&] { file.open(path, FileMode::Read); }));
  EXPECT_EQ("Unable to open file.", thrownMessage([&] { file.open(path, FileMode::Append); }));

  file.open(path, FileMode::Write);
  file.write("hello", 5);
  file.open(path, FileMode::Append);  // reopening closes the first handle
  file.write(" world", 6);
  file.close();
  EXPECT_EQ("hello world", folder.read("data.bin"));

  file.open(path, FileMode::Write);
  file.write("x", 1);
  file.close();
  EXPECT_EQ("x", folder.read("data.bin"));
  EXPECT_EQ("Unable to open file.",
            thrownMessage([&] { file.open(folder.file("no/such/file").c_str(), FileMode::Write); }));
}

TEST(SupportFile, ReadsExactlyOrFails) {
  TempFolder folder;
  File file;
  file.open(folder.write("data.bin", std::string("0123456789")).c_str(), FileMode::Read);
  EXPECT_EQ(10, file.size());
  char buffer[8] = {};
  file.seek(6);
  file.read(buffer, 4);
  EXPECT_EQ("6789", std::string(buffer, 4));
  file.seek(8);
  EXPECT_EQ("Error reading from file.", thrownMessage([&] { file.read(buffer, 3); }));
  EXPECT_EQ("Error reading from file.", thrownMessage([&] { file.seek(-1); }));
  file.close();
  EXPECT_EQ("Error reading from file.", thrownMessage([&] { file.read(buffer, 1); }));
  EXPECT_EQ("Error writing to file.", thrownMessage([&] { file.write(buffer, 1); }));
}

TEST(SupportFile, BoundedTextStopsJustBehindItsNul) {
  TempFolder folder;
  std::string longest(260, 'n');
  std::string tooLong(261, 'n');
  std::string bytes =
      std::string("help\\") + '\0' + "more data" + '\0' + longest + '\0' + "tail" + '\0' + tooLong;
  File file;
  file.open(folder.write("names.bin", bytes).c_str(), FileMode::Read);
  EXPECT_STREQ("help\\", file.readBoundedText().c_str());
  EXPECT_EQ(6, file.position());
  EXPECT_STREQ("more data", file.readBoundedText().c_str());
  EXPECT_EQ(longest, file.readBoundedText().c_str());
  EXPECT_STREQ("tail", file.readBoundedText().c_str());
  EXPECT_EQ("Error reading from file.", thrownMessage([&] { file.readBoundedText(); }));
  file.seek(file.size());
  EXPECT_EQ("Error reading from file.", thrownMessage([&] { file.readBoundedText(); }));
}

TEST(SupportFile, WriteTimeIsUtcWithTheMonthFieldOneAhead) {
  TempFolder folder;
  File file;
  file.open(folder.file("stamped").c_str(), FileMode::Write);
  support::FileTime january;  // 1 January 2000 20:00:00, as the shipped bank file carries it
  january.day = 1;
  january.monthField = 2;
  january.year = 2000;
  january.hour = 20;
  EXPECT_TRUE(file.setWriteTime(january));
  file.close();
  struct stat status;
  ASSERT_EQ(0, ::stat(folder.file("stamped").c_str(), &status));
  EXPECT_EQ(946756800, status.st_mtime);

  file.open(folder.file("stamped").c_str(), FileMode::Append);
  support::FileTime december = january;
  december.monthField = 13;
  december.day = 31;
  december.hour = 23;
  december.minute = 59;
  december.second = 58;
  EXPECT_TRUE(file.setWriteTime(december));
  support::FileTime impossible = january;
  impossible.monthField = 14;
  EXPECT_FALSE(file.setWriteTime(impossible));
  file.close();
  ASSERT_EQ(0, ::stat(folder.file("stamped").c_str(), &status));
  EXPECT_EQ(978307198, status.st_mtime);
}

TEST(SupportFileFinder, EnumeratesWithTheFolderPartOfThePattern) {
  TempFolder folder;
  folder.write("a.txt", std::string("a"));
  folder.write("b", std::string("b"));
  ::mkdir(folder.file("sub").c_str(), 0755);
  ASSERT_EQ(0, ::symlink(folder.file("sub").c_str(), folder.file("link").c_str()));

  EXPECT_STREQ("C:\\dir\\", support::FileFinder::folderPart("C:\\dir\\*.*").c_str());
  EXPECT_STREQ("a/b/", support::FileFinder::folderPart("a/b/*").c_str());
  EXPECT_STREQ("", support::FileFinder::folderPart("*.*").c_str());

  support::FileFinder finder;
  std::set<std::string> found;
  for (int status = finder.start((folder.path() + "/*.*").c_str()); status == 0; status = finder.next()) {
    found.insert(finder.name().c_str());
    if (finder.name() == "sub") {
      EXPECT_TRUE(finder.isFolder());
      EXPECT_FALSE(finder.isLink());
    }
    if (finder.name() == "link") {
      EXPECT_TRUE(finder.isFolder());
      EXPECT_TRUE(finder.isLink());
    }
    if (finder.name() == "a.txt") {
      EXPECT_FALSE(finder.isFolder() || finder.isLink());
      EXPECT_EQ(folder.file("a.txt"), finder.fullPath().c_str());
    }
  }
  EXPECT_TRUE(finder.ended());
  EXPECT_EQ(support::FileFinder::kNoMoreFiles, finder.status());
  EXPECT_EQ((std::set<std::string>{".", "..", "a.txt", "b", "sub", "link"}), found);

  EXPECT_EQ(support::FileFinder::kFileNotFound, finder.start((folder.path() + "/*.none").c_str()));
  EXPECT_EQ(support::FileFinder::kPathNotFound, finder.start((folder.path() + "/missing/*.*").c_str()));
  EXPECT_TRUE(finder.ended());
}

TEST(SupportModulePath, NamesTheRunningProgram) {
  String path = support::modulePath();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_NE(-1, path.find("installer_tests"));
}

}  // namespace
