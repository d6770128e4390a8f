#include "support/Exception.h"
#include "support/String.h"
#include "ThrownMessage.h"

#include <gtest/gtest.h>

#include <string>

using support::Exception;
using support::String;

namespace {

TEST(SupportString, CharacterAtChecksIndexAsUnsigned) {
  String empty;
  String text("abc");
  EXPECT_EQ("String::[] out of bounds", thrownMessage([&] { (void)empty[0]; }));
  EXPECT_EQ("String::[] out of bounds", thrownMessage([&] { (void)text[3]; }));
  EXPECT_EQ("String::[] out of bounds", thrownMessage([&] { (void)text[-1]; }));
  EXPECT_EQ('c', text[2]);
}

TEST(SupportString, MidRequiresStartBelowLength) {
  String empty;
  String text("abcdef");
  EXPECT_EQ("String::Mid out of bounds", thrownMessage([&] { (void)empty.mid(0, 0); }));
  EXPECT_EQ("String::Mid out of bounds", thrownMessage([&] { (void)text.mid(6, 0); }));
  EXPECT_EQ("String::Mid out of bounds", thrownMessage([&] { (void)text.mid(4, 3); }));
  EXPECT_EQ("String::Mid out of bounds", thrownMessage([&] { (void)text.mid(-1, 1); }));
  EXPECT_EQ(String("cde"), text.mid(2, 3));
  EXPECT_EQ(String(""), text.mid(5, 0));
  EXPECT_EQ(String("f"), text.mid(5, 1));
}

TEST(SupportString, FindRequiresStartBelowLength) {
  String text("a<D>b<D>");
  EXPECT_EQ(1, text.find("<D>"));
  EXPECT_EQ(5, text.find("<D>", 2));
  EXPECT_EQ(-1, text.find("<X>"));
  EXPECT_EQ(-1, text.find("<D>b<D><D>"));
  EXPECT_EQ("String::Find out of bounds", thrownMessage([&] { (void)text.find("a", 8); }));
  EXPECT_EQ("String::Find out of bounds", thrownMessage([&] { (void)String().find("a"); }));
}

struct ReplaceCase {
  const char* text;
  const char* oldText;
  const char* newText;
  const char* expected;
  int count;
};

TEST(SupportString, ReplaceScansOnBehindEachInsertedText) {
  const ReplaceCase cases[] = {
      {"A&B", "&", "&&", "A&&B", 1},
      {"AB&", "&", "&&", "AB&&", 1},
      {"&&", "&", "&&", "&&&&", 2},
      {"<Destination>", "<Destination>", "C:\\Program Files\\Q", "C:\\Program Files\\Q", 1},
      {"<Destination>\\help\\<Destination>", "<Destination>", "D", "D\\help\\D", 2},
      {"", "&", "&&", "", 0},
      {"abc", "", "x", "abc", 0},
      {"abc", "abcd", "x", "abc", 0},
      {"aaa", "aa", "b", "ba", 1},
  };
  for (const ReplaceCase& entry : cases) {
    String text(entry.text);
    EXPECT_EQ(entry.count, text.replace(entry.oldText, entry.newText)) << entry.text;
    EXPECT_STREQ(entry.expected, text.c_str()) << entry.text;
    EXPECT_EQ(static_cast<int>(std::string(entry.expected).size()), text.length());
  }
}

TEST(SupportString, FormatGrowsUntilTheResultFits) {
  for (int size : {0, 1023, 1024, 1500, 2047, 2048, 5000}) {
    std::string expected(static_cast<std::size_t>(size), 'x');
    String result = String::format("%s", expected.c_str());
    EXPECT_EQ(size, result.length());
    EXPECT_EQ(expected, result.c_str());
  }
  EXPECT_STREQ("Quenzel Setup", String::format("%s Setup", "Quenzel").c_str());
  EXPECT_STREQ("\"C:\\a b\",0", String::format("%s,%d", "\"C:\\a b\"", 0).c_str());
}

TEST(SupportString, CopiesAndConcatenationsOwnTheirText) {
  String first("abc");
  String second = first;
  second += 'd';
  second += String("ef");
  first = first;  // assigning to itself changes nothing
  EXPECT_STREQ("abc", first.c_str());
  EXPECT_STREQ("abcdef", second.c_str());
  EXPECT_STREQ("abcabcdef", (first + second).c_str());
  String moved(std::move(second));
  EXPECT_STREQ("abcdef", moved.c_str());
  EXPECT_TRUE(String("a\0b", 3) == String("a\0b", 3));
  EXPECT_FALSE(String("a\0b", 3) == String("a\0c", 3));
  EXPECT_STREQ("", String(nullptr).c_str());
}

}  // namespace
