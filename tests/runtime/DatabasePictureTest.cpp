/*
 * Tests the runtime pieces that the preferences store rests on: the SQLiteDatabase wrapper with
 * its creation, connection, bound statements and error state, the Base64 encoder with line
 * wrapping, and the Picture PNG round trip.
 */
#include <gtest/gtest.h>

#include <memory>

#include "runtime/Base64.h"
#include "runtime/Picture.h"
#include "runtime/SQLiteDatabase.h"
#include "tests/support/TempHome.h"

namespace {

class SQLiteDatabaseTest : public ::testing::Test {
 protected:
  std::shared_ptr<FolderItem> file(const char* name) const {
    return std::make_shared<FolderItem>((home.work() / name).string());
  }
  TempHome home;
};

TEST_F(SQLiteDatabaseTest, CreatesConnectsAndRunsBoundStatements) {
  SQLiteDatabase db;
  db.DatabaseFile(file("t.db"));
  // Connect opens only an existing file and never creates one.
  EXPECT_FALSE(db.Connect()) << "Connect never creates the file";
  ASSERT_TRUE(db.CreateDatabaseFile());
  // CreateDatabaseFile fails once the file exists.
  EXPECT_FALSE(db.CreateDatabaseFile()) << "the file exists now";

  db.SQLExecute("CREATE TABLE t(k varchar, v varchar)");
  ASSERT_FALSE(db.Error()) << db.ErrorMessage();
  const std::string hostile = "O'Brien'); DROP TABLE t; --\n\xC3\xA9";
  // Values bound as ?1 and ?2 are stored exactly as given, quotes and line break included.
  db.SQLExecute("INSERT INTO t (k, v) VALUES (?1, ?2)", {"K", hostile});
  ASSERT_FALSE(db.Error()) << db.ErrorMessage();

  SQLiteDatabase again;
  again.DatabaseFile(file("t.db"));
  ASSERT_TRUE(again.Connect());
  auto rows = again.SQLSelect("SELECT * FROM t WHERE k=?1", {"K"});
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ(rows->Field("v")->StringValue(), hostile);
  EXPECT_EQ(rows->Field("nope"), nullptr);
  // The lower-case k matches nothing, so the key comparison is case-sensitive.
  EXPECT_EQ(again.SQLSelect("SELECT * FROM t WHERE k=?1", {"k"})->RecordCount(), 0);
}

TEST_F(SQLiteDatabaseTest, FailuresCarryTheDatabasesMessage) {
  SQLiteDatabase db;
  db.DatabaseFile(file("t.db"));
  ASSERT_TRUE(db.CreateDatabaseFile());
  // A failed select returns null and keeps the database's message.
  EXPECT_EQ(db.SQLSelect("SELECT * FROM missing"), nullptr);
  EXPECT_TRUE(db.Error());
  EXPECT_EQ(db.ErrorMessage(), "no such table: missing");
  db.SQLExecute("SELECT 1");
  EXPECT_FALSE(db.Error()) << "each statement resets the error";
}

TEST_F(SQLiteDatabaseTest, ConnectRefusesWhatIsNoDatabase) {
  // A text file at least as long as SQLite's file header.
  writeFile(home.work() / "text.db", "this is not a database, just some text that is long enough");
  std::filesystem::create_directory(home.work() / "folder.db");
  // Neither a text file, a folder nor a missing file can be connected.
  for (const char* name : {"text.db", "folder.db", "missing.db"}) {
    SQLiteDatabase db;
    db.DatabaseFile(file(name));
    EXPECT_FALSE(db.Connect()) << name;
  }
}

TEST(Base64Test, WrapsLinesAndDecodesThemBack) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i)
    bytes += static_cast<char>(i * 7);
  std::string text = EncodeBase64(bytes, 76);
  size_t start = 0;
  // Every line before the last is exactly 76 characters.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_EQ(end - start, 76u);
  EXPECT_LE(text.size() - start, 76u);
  EXPECT_EQ(DecodeBase64(text), bytes);
  // Empty input gives empty text.
  EXPECT_EQ(EncodeBase64("", 76), "");
}

TEST(PictureTest, PngDataRoundTrips) {
  Picture picture(3, 2);
  picture.SetPixel(1, 1, Color(0x12, 0x34, 0x56));
  auto data = picture.GetData("public.png", -1);
  ASSERT_TRUE(data);
  // Bytes 1 to 3 of PNG data hold the format signature's letters.
  EXPECT_EQ(data->substr(1, 3), "PNG");
  auto back = Picture::FromData(*data);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 3);
  EXPECT_EQ(back->Pixel(1, 1), Color(0x12, 0x34, 0x56));
  // Pixels that were never set read back white.
  EXPECT_EQ(back->Pixel(0, 0), Color(255, 255, 255));

  // Asking for JPEG data returns nothing.
  EXPECT_FALSE(picture.GetData("public.jpeg", -1));
  EXPECT_EQ(Picture::FromData("no picture"), nullptr);
  EXPECT_EQ(Picture::FromData(""), nullptr);
  EXPECT_EQ(Picture::OpenFromApp("no such resource.png"), nullptr);
}

}  // namespace
