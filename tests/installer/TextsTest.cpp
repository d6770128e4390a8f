#include "setup/engine/Texts.h"

#include "support/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using setup::String;

namespace {

std::vector<std::string> prefixes(const char* path) {
  std::vector<std::string> result;
  for (const String& prefix : setup::folderPathPrefixes(path)) result.push_back(prefix.c_str());
  return result;
}

TEST(InstallerTexts, FolderPathPrefixesWalkEveryComponent) {
  using List = std::vector<std::string>;
  EXPECT_EQ((List{"C:", "C:\\Program Files", "C:\\Program Files\\Q", "C:\\Program Files\\Q\\help"}),
            prefixes("C:\\Program Files\\Q\\help\\"));
  EXPECT_EQ((List{"\\\\server\\share", "\\\\server\\share\\q", "\\\\server\\share\\q\\x"}),
            prefixes("\\\\server\\share\\q\\x"));
  EXPECT_EQ((List{"\\\\server\\share"}), prefixes("\\\\server\\share\\"));
  EXPECT_EQ((List{}), prefixes(""));
}

TEST(InstallerTexts, PathsAreQuotedOnlyWhereTheyAreNot) {
  EXPECT_STREQ("\"C:\\Q\\q.exe\"", setup::quotedPath("C:\\Q\\q.exe").c_str());
  EXPECT_STREQ("\"C:\\Q\\q.exe\"", setup::quotedPath("\"C:\\Q\\q.exe\"").c_str());
  EXPECT_STREQ("\"C:\\Q\\q.exe\"", setup::quotedPath("\"C:\\Q\\q.exe").c_str());
  EXPECT_STREQ("\"C:\\Q\\q.exe\"", setup::quotedPath("C:\\Q\\q.exe\"").c_str());
  try {
    setup::quotedPath("");
    ADD_FAILURE() << "an empty path was quoted";
  } catch (const support::Exception& error) {
    EXPECT_STREQ("String::[] out of bounds", error.message().c_str());
  }
}

TEST(InstallerTexts, DecimalValuesReadLikeTheRegistryItemsMeanThem) {
  EXPECT_EQ(3u, setup::decimalValue("3"));
  EXPECT_EQ(42u, setup::decimalValue("  42 apples"));
  EXPECT_EQ(0u, setup::decimalValue("apples"));
  EXPECT_EQ(0u, setup::decimalValue(""));
  EXPECT_EQ(0xffffffffu, setup::decimalValue("-1"));
  EXPECT_EQ(4294967295u, setup::decimalValue("4294967295"));
  EXPECT_EQ(7u, setup::decimalValue("+7"));
}

TEST(InstallerTexts, RenameLinesJoinTheRenameSection) {
  std::vector<setup::RenameLine> lines = {{"NUL", "C:\\A.DLL"}, {"C:\\A.DLL", "C:\\A.NEW"}};
  EXPECT_STREQ("[rename]\r\nNUL=C:\\A.DLL\r\nC:\\A.DLL=C:\\A.NEW\r\n",
               setup::withRenameLines("", lines).c_str());
  EXPECT_STREQ("[boot]\r\nx=1\r\n[rename]\r\nNUL=C:\\A.DLL\r\nC:\\A.DLL=C:\\A.NEW\r\n",
               setup::withRenameLines("[boot]\r\nx=1", lines).c_str());
  EXPECT_STREQ("[RENAME]\r\nNUL=C:\\B.DLL\r\nNUL=C:\\A.DLL\r\nC:\\A.DLL=C:\\A.NEW\r\n",
               setup::withRenameLines("[RENAME]\r\nNUL=C:\\B.DLL\r\n", lines).c_str());
  EXPECT_STREQ("[rename]\r\nNUL=C:\\A.DLL\r\nC:\\A.DLL=C:\\A.NEW\r\n[renamed]\r\n",
               setup::withRenameLines("[rename]\r\n[renamed]\r\n", lines).c_str());
}

TEST(InstallerTexts, TitlesAndDefaultDestination) {
  setup::Header header;
  header.productName = "Q&Z";
  header.productVersion = "2.1";
  EXPECT_STREQ("Q&Z Setup", setup::windowTitle(header).c_str());
  EXPECT_STREQ("Q&Z 2.1", setup::nameAndVersion(header).c_str());
  EXPECT_STREQ("C:\\Program Files\\Q&Z", setup::defaultDestination("C:\\Program Files", header).c_str());
}

}  // namespace
