/*
 * Checks the eight text file types. Their filter string is available before they are built.
 * Building registers each one once, in table order and with the table's values. Rebuilding or
 * releasing leaves no stale entries in the registry. TearDown releases the types, so every test
 * starts with an empty registry.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/TextFileTypes.h"
#include "runtime/FileType.h"

namespace {
struct TypeCase {
  const char* name;
  const char* extensions;
  const char* macType;
  const char* macCreator;
  const char* uti;
};

// Expected values in registration order; an empty uti means the type declares none.
const TypeCase typeCases[] = {
    {"text/plain",
     ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt", "TEXT",
     "????", "public.text"},
    {"text/html", ".htm;.html", "TEXT", "????", "public.html"},
    {"text/richtext", ".rtx", "TEXT", "text", ""},
    {"text/tab-separated-values", ".tsv", "TEXT", "XCEL", ""},
    {"text/x-html-insertion", ".qht;.qhtm", "QHTM", "TVOD", ""},
    {"text/x-setext", ".etx", "TEXT", "ezVu", ""},
    {"text/x-usenet-faq", ".faq", "TEXT", "text", ""},
    {"text/csv", ".csv", "TEXT", "text", "public.csv"},
};

class TextFileTypesTest : public ::testing::Test {
 protected:
  void TearDown() override { releaseTextFileTypes(); }
};

TEST_F(TextFileTypesTest, FilterNamesTheEightTypesInOrderWithoutBeingBuilt) {
  // The filter must come from the names alone, so this precondition rules out a registry already
  // built by another test.
  ASSERT_TRUE(RuntimeRegisteredFileTypes().empty());
  const std::string filter = textFileTypesFilter();
  EXPECT_EQ(filter,
            "text/plain;text/html;text/richtext;text/tab-separated-values;text/x-html-insertion;"
            "text/x-setext;text/x-usenet-faq;text/csv;");
  // 124 is the eight names, each followed by a semicolon: 11+10+14+26+22+14+18+9.
  EXPECT_EQ(filter.size(), 124u);

  std::string names;
  // Rebuilding the expected string from the table keeps the filter and the table from drifting
  // apart.
  for (const TypeCase& c : typeCases)
    names += std::string(c.name) + ";";
  EXPECT_EQ(filter, names);
}

TEST_F(TextFileTypesTest, BuilderRegistersEachTypeOnceWithItsValues) {
  buildTextFileTypes();
  const auto registered = RuntimeRegisteredFileTypes();
  ASSERT_EQ(registered.size(), std::size(typeCases));
  for (size_t i = 0; i < registered.size(); ++i) {
    const TypeCase& c = typeCases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(registered[i].name, c.name);
    EXPECT_EQ(registered[i].extensions, c.extensions);
    EXPECT_EQ(registered[i].macType, c.macType);
    EXPECT_EQ(registered[i].macCreator, c.macCreator);
    EXPECT_EQ(registered[i].uti, c.uti);
    const FileType& type = *registered[i].type;
    EXPECT_EQ(type.MimeType(), "");
    EXPECT_TRUE(type.Imported());
    EXPECT_EQ(type.ConformsTo(), "");
    EXPECT_TRUE(type.Registered());
  }
  EXPECT_EQ(textFileTypesFilter().size(), 124u);
}

TEST_F(TextFileTypesTest, RebuildingReplacesTheTypesAndReleasingWithdrawsThem) {
  buildTextFileTypes();
  buildTextFileTypes();
  const auto registered = RuntimeRegisteredFileTypes();
  // A second build must replace the first set, not append to it, so the count stays at eight.
  ASSERT_EQ(registered.size(), std::size(typeCases)) << "the first types withdrew theirs";
  for (size_t i = 0; i < registered.size(); ++i)
    EXPECT_EQ(registered[i].name, typeCases[i].name);

  releaseTextFileTypes();
  EXPECT_TRUE(RuntimeRegisteredFileTypes().empty());
}
}  // namespace
