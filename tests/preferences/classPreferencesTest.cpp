/*
 * Tests classPreferences, a per-application settings store that keeps upper-cased keys and text
 * values in a SQLite table under the user's data folder. Each test gets a temporary home and a
 * scripted desktop that records calls such as shown messages, so a test can check both the rows on
 * disk and that nothing was shown. PreferencesFile opens its own connection to the same file,
 * which lets tests read committed rows and also create triggers, indexes, locks and duplicate rows
 * that drive the store into its failure paths. Parameterised suites cover files without the table,
 * files the store cannot connect, and keys and values made of SQL syntax. Typed setters and
 * getters are checked to round-trip through their stored text.
 */
#include "preferences/classPreferences.h"

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <limits>
#include <sstream>
#include <thread>

#include "runtime/Base64.h"
#include "runtime/RuntimeException.h"
#include "runtime/Text.h"
#include "tests/preferences/PreferencesFile.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;
using Rows = std::vector<PreferencesFile::Row>;
using Strings = std::vector<std::string>;

namespace {
class PreferencesTest : public ::testing::Test {
 protected:
  // The tests assume the store puts its folder, named after the constructor's argument, directly
  // under the data home.
  fs::path folder() const { return home.dataHome() / "Vardle SE"; }
  // Raw checks open this path with a separate connection, so they see only what the store has
  // committed.
  fs::path file() const { return folder() / "Vardle SE.preferences"; }
  // Each row is a key and value pair, in the shape the expectations below compare against.
  Rows rows() const { return PreferencesFile(file()).rows(); }
  // Counts the store's PreferencesChanged events, checking that each comes with the store.
  void countChanges(classPreferences& store) {
    // The lambda holds this and store by reference, so store must outlive any write that raises
    // the event.
    store.PreferencesChanged.Bind([this, &store](classPreferences& sender) {
      EXPECT_EQ(&sender, &store);
      ++changes;
    });
  }

  // TempHome redirects the data home for the whole test, so every store the test creates starts
  // from an empty folder.
  TempHome home;
  ScopedScriptedDesktop desktop;
  // Counts events only after countChanges has been called; tests that never bind leave it at 0.
  int changes = 0;
};

TEST_F(PreferencesTest, FirstStartCreatesFolderFileAndTableWithoutMessage) {
  classPreferences store("Vardle SE");

  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_TRUE(fs::is_regular_file(file()));
  // Compares the exact CREATE text kept in sqlite_master, so any change to the table's columns or
  // types breaks this test.
  EXPECT_EQ(PreferencesFile(file()).query("SELECT sql FROM sqlite_master WHERE type='table' AND "
                                          "name='tblPreferences'"),
            Rows{{"CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key "
                  "varchar,value varchar)"}});
  EXPECT_TRUE(rows().empty());
  // An empty call list shows that a normal first start reports nothing.
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(PreferencesTest, SecondStoreUsesTheFileAndReadsWhatTheFirstWrote) {
  // The temporary store is destroyed at the end of this statement, before the second store is
  // built, so the value must already be in the file.
  classPreferences("Vardle SE").setStringValue("outputFolder", "/Users/Shared/Out");

  classPreferences second("Vardle SE");

  EXPECT_EQ(second.getStringValue("outputFolder", "usedefault"), "/Users/Shared/Out");
  // The key "outputFolder" is stored upper-cased as OUTPUTFOLDER, while the value keeps its case.
  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "/Users/Shared/Out"}}));
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(PreferencesTest, KeysOfAnyLetterCaseReachOneRowAndValuesKeepTheirCase) {
  classPreferences store("Vardle SE");
  store.setStringValue("outputFolder", "/Users/Shared/MixedCase");

  for (const char* key : {"outputFolder", "OUTPUTFOLDER", "OutputFolder", "outputfolder"})
    EXPECT_EQ(store.getStringValue(key, "usedefault"), "/Users/Shared/MixedCase") << key;
  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "/Users/Shared/MixedCase"}}));

  // AUTOINCREMENT would hand out a new id on a delete and re-insert, so an unchanged id shows the
  // second write updated the existing row.
  const Rows idBefore = PreferencesFile(file()).query("SELECT id FROM tblPreferences");
  store.setStringValue("OutputFolder", "/second");
  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "/second"}}));
  EXPECT_EQ(PreferencesFile(file()).query("SELECT id FROM tblPreferences"), idBefore);
}

// Keys are upper-cased by Unicode's rules: every spelling that differs only in letter case names
// one setting, and keys that are stored upper-case in ASCII keep reading back.
TEST_F(PreferencesTest, NonAsciiKeysOfAnyLetterCaseReachOneRow) {
  classPreferences store("Vardle SE");
  // This row is written in ASCII upper case from outside before any store write; the last group
  // must update it rather than add a second row.
  PreferencesFile(file()).exec(
      "INSERT INTO tblPreferences (key,value) VALUES ('OUTPUTFOLDER','/kept');");
  const std::vector<Strings> spellings = {
      {"größe", "GRÖSSE", "GRÖßE", "Größe", "GRÖẞE"},
      {"Ordner-ü", "ORDNER-Ü", "ordner-Ü"},
      {"σοφος", "ΣΟΦΟΣ", "σοφοσ"},
      {"outputFolder", "OUTPUTFOLDER", "OutputFolder"},
  };
  for (const auto& group : spellings) {
    // Index 0 is only ever read; writes start at index 1, and after each write every spelling of
    // the group must read the new value.
    for (size_t i = 1; i < group.size(); ++i) {
      store.setStringValue(group[i], "written as " + group[i]);
      for (const auto& spelling : group)
        EXPECT_EQ(store.getStringValue(spelling, "usedefault"), "written as " + group[i])
            << spelling;
    }
  }
  // OUTPUTFOLDER comes first because it was inserted before the loop, and the other rows follow in
  // order of each group's first write. Each value comes from the group's last write, so all five
  // spellings of the first group land on the single key GRÖSSE.
  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "written as OutputFolder"},
                          {"GRÖSSE", "written as GRÖẞE"},
                          {"ORDNER-Ü", "written as ordner-Ü"},
                          {"ΣΟΦΟΣ", "written as σοφοσ"}}));
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(PreferencesTest, MissingKeyGivesTheDefaultAndWritesNothing) {
  classPreferences store("Vardle SE");

  // Only the picture getter treats a null default differently: it throws KeyNotFoundException
  // instead of returning the default.
  EXPECT_EQ(store.getStringValue("missing", "fallback"), "fallback");
  EXPECT_EQ(store.getIntegerValue("open_counter", 0), 0);
  EXPECT_EQ(store.getIntegerValue("missing", -17), -17);
  EXPECT_FALSE(store.getBooleanValue("missing", false));
  EXPECT_TRUE(store.getBooleanValue("missing", true));
  EXPECT_EQ(store.getDoubleValue("missing", 0.1), 0.1);
  EXPECT_EQ(store.getSingleValue("missing", 0.1f), 0.1f);
  // The colour getter takes its key as a Variant.
  EXPECT_EQ(store.getColorValue(Variant("missing"), Color(1, 2, 3)), Color(1, 2, 3));
  EXPECT_THROW(store.getPictureValue("missing", nullptr), KeyNotFoundException);

  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(PreferencesTest, HasKeyAndDeleteValue) {
  classPreferences store("Vardle SE");
  store.setStringValue("other", "stays");
  EXPECT_FALSE(store.hasKey("outputFolder"));

  store.setStringValue("outputFolder", "/x");
  EXPECT_TRUE(store.hasKey("outputFolder"));
  EXPECT_TRUE(store.hasKey("OUTPUTFOLDER"));

  // A different spelling of the key is enough to delete the row.
  store.deleteValue("OutputFolder");
  EXPECT_FALSE(store.hasKey("outputFolder"));
  // Only the matching key's row goes; the other row stays.
  EXPECT_EQ(rows(), (Rows{{"OTHER", "stays"}}));
  // Deleting a key that is not there throws KeyNotFoundException.
  EXPECT_THROW(store.deleteValue("outputFolder"), KeyNotFoundException);
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(PreferencesTest, PreferencesChangedOncePerWriteOnly) {
  classPreferences store("Vardle SE");
  countChanges(store);

  store.setIntegerValue("open_counter", 1);
  EXPECT_EQ(changes, 1);
  store.setIntegerValue("open_counter", 2);
  EXPECT_EQ(changes, 2);

  store.getIntegerValue("open_counter", 0);
  store.hasKey("open_counter");
  // Reads, hasKey and deleteValue raise no event, so the count stays at 2.
  store.deleteValue("open_counter");
  EXPECT_EQ(changes, 2);
}

// Statements that the database refuses, made to fail from outside by triggers.
TEST_F(PreferencesTest, FailedInsertShowsTheDatabaseMessageAndStillAnnounces) {
  classPreferences store("Vardle SE");
  // The trigger is added from another connection after the store has connected. RAISE(ABORT) makes
  // every insert fail with the given text.
  PreferencesFile(file()).exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON tblPreferences BEGIN SELECT RAISE(ABORT, 'inserts "
      "refused'); END;");
  countChanges(store);

  store.setStringValue("outputFolder", "/x");

  // The database's message is shown word for word.
  EXPECT_EQ(desktop->messages(), Strings{"inserts refused"});
  // The event is raised even though nothing was stored.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(rows().empty());
  // Nothing of the failed write holds the database: the next one goes through.
  PreferencesFile(file()).exec("DROP TRIGGER refuse;");
  store.setStringValue("outputFolder", "/y");
  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "/y"}}));
  // Still a single message: the successful retry shows nothing more.
  EXPECT_EQ(desktop->messages(), Strings{"inserts refused"});
}

TEST_F(PreferencesTest, FailedUpdateIsSilentKeepsTheOldValueAndStillAnnounces) {
  classPreferences store("Vardle SE");
  store.setStringValue("outputFolder", "/old");
  PreferencesFile(file()).exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON tblPreferences BEGIN SELECT RAISE(ABORT, 'no'); "
      "END;");
  countChanges(store);

  // The key already exists, so this write takes the update path, which the trigger refuses.
  store.setStringValue("outputFolder", "/new");

  EXPECT_TRUE(desktop->calls.empty());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(store.getStringValue("outputFolder", ""), "/old");
  // A new key takes the insert path, which has no trigger and still succeeds after the refused
  // update.
  store.setStringValue("added", "/kept");
  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "/old"}, {"ADDED", "/kept"}}));
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(PreferencesTest, FailedDeleteIsSilentAndKeepsTheRows) {
  classPreferences store("Vardle SE");
  store.setStringValue("outputFolder", "/old");
  PreferencesFile(file()).exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON tblPreferences BEGIN SELECT RAISE(ABORT, 'no'); "
      "END;");

  // A refused delete neither throws nor shows a message, and the row stays readable.
  EXPECT_NO_THROW(store.deleteValue("outputFolder"));

  EXPECT_TRUE(desktop->calls.empty());
  EXPECT_TRUE(store.hasKey("outputFolder"));
}

// A file without the table, as a first start on a full disk leaves it: the store creates the
// table when it connects, and settings are kept from then on.
struct Tableless {
  // Used both as the test's name suffix and by PrintTo.
  const char* name;
  // Runs after the folder exists and before the store connects, leaving a file that lacks
  // tblPreferences.
  void (*make)(const fs::path& file);
};
// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Tableless& c, std::ostream* os) {
  *os << c.name;
}

class TablelessTest : public PreferencesTest, public ::testing::WithParamInterface<Tableless> {};

TEST_P(TablelessTest, GetsTheTableAndKeepsWhatIsWritten) {
  fs::create_directories(folder());
  GetParam().make(file());

  classPreferences store("Vardle SE");
  countChanges(store);
  // A read on the new table returns the default.
  EXPECT_EQ(store.getStringValue("outputFolder", "usedefault"), "usedefault");
  store.setStringValue("outputFolder", "/Users/Shared/Out");

  // A fresh store reading the upper-case spelling proves the value reached the file.
  EXPECT_EQ(classPreferences("Vardle SE").getStringValue("OUTPUTFOLDER", ""), "/Users/Shared/Out");
  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "/Users/Shared/Out"}}));
  EXPECT_EQ(PreferencesFile(file()).query("SELECT sql FROM sqlite_master WHERE "
                                          "name='tblPreferences'"),
            Rows{{"CREATE TABLE tblPreferences(id integer PRIMARY KEY AUTOINCREMENT,key "
                  "varchar,value varchar)"}});
  // One write gives exactly one event.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(desktop->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, TablelessTest,
    ::testing::Values(Tableless{"EmptyFile", [](const fs::path& file) { writeFile(file, ""); }},
                      Tableless{"DatabaseWithAnotherTable",
                                [](const fs::path& file) {
                                  PreferencesFile(file).exec("CREATE TABLE other(x);");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The table cannot be made when the store connects (the first start's disk still full; an index
// of the table's name stands in for the full disk here): nothing is kept then, but once the table
// can be made, the next operation makes it and keeps the setting.
TEST_F(PreferencesTest, TableThatCouldNotBeMadeAtFirstIsMadeByALaterOperation) {
  fs::create_directories(folder());
  // Tables and indexes share one namespace in SQLite, so an index called tblPreferences makes the
  // store's CREATE TABLE fail when it connects.
  PreferencesFile(file()).exec("CREATE TABLE other(x); CREATE INDEX tblPreferences ON other(x);");
  classPreferences store("Vardle SE");
  // ASSERT stops the test here if the table somehow exists, since the rest would then prove
  // nothing.
  ASSERT_TRUE(PreferencesFile(file())
                  .query("SELECT name FROM sqlite_master WHERE type='table' AND "
                         "name='tblPreferences'")
                  .empty());

  // Dropping the index frees the name, so the table can now be created.
  PreferencesFile(file()).exec("DROP INDEX tblPreferences;");
  // This write has to create the table itself before it can insert.
  store.setStringValue("outputFolder", "/Users/Shared/Out");

  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "/Users/Shared/Out"}}));
  EXPECT_EQ(store.getStringValue("outputFolder", "usedefault"), "/Users/Shared/Out");
  EXPECT_TRUE(desktop->calls.empty());
}

// Another running copy holds the write lock for a moment: the write waits for it and is kept,
// whether it adds the key or changes it.
TEST_F(PreferencesTest, WriteWaitsForAnotherConnectionsLock) {
  classPreferences store("Vardle SE");
  for (const char* chosen : {"/first/choice", "/second/choice"}) {
    // A fresh promise for each pass, since a promise can be set only once.
    std::promise<void> locked;
    std::thread otherCopy([this, &locked] {
      PreferencesFile other(file());
      // BEGIN IMMEDIATE takes the write lock at once and keeps it with an uncommitted insert until
      // COMMIT.
      other.exec("BEGIN IMMEDIATE; INSERT INTO tblPreferences (key,value) VALUES ('OTHER','x');");
      locked.set_value();
      // The lock is held for 300 ms, so the store's write has to wait at least that long for the
      // lock instead of failing.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other.exec("COMMIT;");
    });
    // Waiting here guarantees the lock is already held when the store writes.
    locked.get_future().wait();

    // The first pass adds the key and the second changes it.
    store.setStringValue("outputFolder", chosen);
    otherCopy.join();

    EXPECT_EQ(store.getStringValue("outputFolder", "usedefault"), chosen);
  }
  // One row holding the second choice shows that both waiting writes were kept.
  EXPECT_EQ(PreferencesFile(file()).query("SELECT value FROM tblPreferences WHERE "
                                          "key='OUTPUTFOLDER'"),
            Rows{{"/second/choice"}});
  EXPECT_TRUE(desktop->calls.empty());
}

// Two running copies add the same keys at the same moment: each key's lookup and write hold the
// database between them, so the second copy finds the first one's row and changes it.
TEST_F(PreferencesTest, TwoCopiesAddingTheSameKeysMakeOneRowEach) {
  classPreferences first("Vardle SE");
  classPreferences second("Vardle SE");
  constexpr int keys = 300;
  // The barrier makes both threads start each key's write together, so lookups and inserts race on
  // every key.
  std::barrier together(2);
  const auto addAll = [&together](classPreferences& store, const std::string& copy) {
    for (int key = 0; key < keys; ++key) {
      together.arrive_and_wait();
      store.setStringValue("key" + std::to_string(key), copy);
    }
  };
  std::thread otherCopy(addAll, std::ref(second), "second");
  addAll(first, "first");
  otherCopy.join();

  PreferencesFile file(this->file());
  // No key may have more than one row.
  EXPECT_EQ(file.query("SELECT key,COUNT(*) FROM tblPreferences GROUP BY key HAVING COUNT(*)>1"),
            Rows{});
  // The total equals the key count, 300, so no key was lost either.
  EXPECT_EQ(file.query("SELECT COUNT(*) FROM tblPreferences"), Rows{{std::to_string(keys)}});
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(PreferencesTest, RowsOfOneKeyAddedFromOutside) {
  classPreferences store("Vardle SE");
  // The table has no unique constraint on key, so outside inserts can leave two rows for one key.
  PreferencesFile(file()).exec(
      "INSERT INTO tblPreferences (key,value) VALUES ('OUTPUTFOLDER','first'),"
      "('OTHER','keep'),('OUTPUTFOLDER','second');");

  // The read returns the value of the first inserted row, "first".
  EXPECT_EQ(store.getStringValue("outputFolder", ""), "first");
  EXPECT_TRUE(store.hasKey("outputFolder"));

  store.setStringValue("outputFolder", "new");
  // The update reaches every row of the key and leaves the other key alone.
  EXPECT_EQ(rows(), (Rows{{"OUTPUTFOLDER", "new"}, {"OTHER", "keep"}, {"OUTPUTFOLDER", "new"}}));

  store.deleteValue("outputFolder");
  // The delete removes every row of the key.
  EXPECT_EQ(rows(), (Rows{{"OTHER", "keep"}}));
  EXPECT_TRUE(desktop->calls.empty());
}

// A database the store cannot connect: every operation is silent and does nothing; the typed
// getters convert the empty text, whatever their default.
struct Unconnectable {
  const char* name;
  // Leaves at the file's path something that SQLite cannot open as a database.
  void (*make)(const fs::path& file);
};
void PrintTo(const Unconnectable& c, std::ostream* os) {
  *os << c.name;
}

class UnconnectableTest : public PreferencesTest,
                          public ::testing::WithParamInterface<Unconnectable> {};

TEST_P(UnconnectableTest, ConstructorReportsAndOperationsDoNothing) {
  fs::create_directories(folder());
  GetParam().make(file());

  classPreferences store("Vardle SE");
  // The constructor reports the failure once.
  EXPECT_EQ(desktop->messages(), Strings{"Error connecting to preferences file"});
  // Cleared so the final check sees only calls made by the operations.
  desktop->calls.clear();
  countChanges(store);

  // The getters return the conversion of empty text rather than their default, e.g. "" for
  // strings, 0 for integers, Color() for colours and null for pictures.
  EXPECT_EQ(store.getStringValue("outputFolder", "fallback"), "");
  EXPECT_FALSE(store.getBooleanValue("flag", true));
  EXPECT_EQ(store.getIntegerValue("open_counter", 7), 0);
  EXPECT_EQ(store.getDoubleValue("d", 2.5), 0.0);
  EXPECT_EQ(store.getSingleValue("s", 2.5f), 0.0f);
  EXPECT_EQ(store.getColorValue(Variant("c"), Color(255, 0, 0)), Color());
  EXPECT_EQ(store.getPictureValue("p", std::make_shared<Picture>(2, 2)), nullptr);
  EXPECT_FALSE(store.hasKey("outputFolder"));
  // The write does nothing and raises no event.
  store.setStringValue("outputFolder", "/x");
  EXPECT_NO_THROW(store.deleteValue("outputFolder"));

  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(desktop->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, UnconnectableTest,
    ::testing::Values(
        Unconnectable{"NotADatabase",
                      [](const fs::path& file) { writeFile(file, "plain text, no database\n"); }},
        Unconnectable{"Folder", [](const fs::path& file) { fs::create_directory(file); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, CreationFailureReportsOnceAndLeavesAQuietStore) {
  // The application-data path is a file, so the store's folder cannot be made in it.
  fs::remove_all(home.dataHome());
  // With a plain file at the data home's path, the store's folder cannot be created under it.
  writeFile(home.dataHome(), "");

  classPreferences store("Vardle SE");
  // This message differs from the one for a file that cannot be connected.
  EXPECT_EQ(desktop->messages(), Strings{"Error creating preferences file"});
  desktop->calls.clear();
  countChanges(store);

  EXPECT_EQ(store.getStringValue("outputFolder", "fallback"), "");
  store.setStringValue("outputFolder", "/x");
  // The write had no effect, and no event was raised.
  EXPECT_FALSE(store.hasKey("outputFolder"));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(desktop->calls.empty());
}

// Texts that would break out of a quoted SQL literal must be held as they are, and each
// statement must touch the key's own rows only.
struct HostileText {
  const char* name;
  // A key that after upper-casing must be the only row touched.
  std::string key;
  std::string value;
};
void PrintTo(const HostileText& c, std::ostream* os) {
  *os << c.name;
}

class HostileTextTest : public PreferencesTest,
                        public ::testing::WithParamInterface<HostileText> {};

TEST_P(HostileTextTest, RoundTripsAndActsOnItsOwnRowsOnly) {
  const auto& [name, key, value] = GetParam();
  classPreferences store("Vardle SE");
  // A second row that no statement for the tested key may change.
  store.setStringValue("bystander", "untouched");

  store.setStringValue(key, value);
  EXPECT_EQ(store.getStringValue(key, "fallback"), value);
  EXPECT_TRUE(store.hasKey(key));
  // The expected key is upperCase applied to the test key, so the row key follows the store's case
  // rule.
  EXPECT_EQ(rows(), (Rows{{"BYSTANDER", "untouched"}, {upperCase(key), value}}));

  // Adding a quote to the value also sends quoted text through the update path.
  store.setStringValue(key, value + "'2");
  EXPECT_EQ(rows(), (Rows{{"BYSTANDER", "untouched"}, {upperCase(key), value + "'2"}}));

  store.deleteValue(key);
  EXPECT_EQ(rows(), (Rows{{"BYSTANDER", "untouched"}}));
  EXPECT_TRUE(desktop->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, HostileTextTest,
    ::testing::Values(HostileText{"QuoteInPath", "outputFolder", "/Users/O'Brien/Out"},
                      HostileText{"QuotesEverywhere", "it's", "''''"},
                      HostileText{"KeyReachingAnotherRow", "x' OR key='BYSTANDER", "v"},
                      HostileText{"ValueEndingTheStatement", "drop",
                                  "x'); DROP TABLE tblPreferences; --"},
                      HostileText{"ValueSettingAnotherColumn", "k", "v', key='BYSTANDER"},
                      HostileText{"CommentAndSemicolon", "a;b -- c", "/* x */ ; --"},
                      HostileText{"LineBreaks", "line\nbreak", "one\ntwo\r\nthree"},
                      HostileText{"NonAscii", "Ordner-ü", "/home/jürgen/Ausgabe ✓"},
                      HostileText{"ParameterMarkers", "?1", "?2 :a @b $c"},
                      HostileText{"EmptyValue", "empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Typed values travel as text; each must come back as it was written.
TEST_F(PreferencesTest, IntegersRoundTripIncludingTheExtremes) {
  classPreferences store("Vardle SE");
  // The int32 extremes check that the text neither overflows nor clips when read back.
  for (int32_t value : {std::numeric_limits<int32_t>::min(), -1, 0, 1, 1000000,
                        std::numeric_limits<int32_t>::max()}) {
    store.setIntegerValue("open_counter", value);
    EXPECT_EQ(store.getIntegerValue("OPEN_COUNTER", 7), value);
    // The stored text is the same decimal form that std::to_string gives, e.g. "-2147483648".
    EXPECT_EQ(rows().at(0).at(1), std::to_string(value));
  }
}

TEST_F(PreferencesTest, BooleansAreStoredAsTrueOrFalseAndOnlyTrueTextReadsTrue) {
  classPreferences store("Vardle SE");
  store.setBooleanValue("flag", true);
  // true is stored as the text "True" and false as "False".
  EXPECT_EQ(rows().at(0).at(1), "True");
  EXPECT_TRUE(store.getBooleanValue("flag", false));
  store.setBooleanValue("flag", false);
  EXPECT_EQ(rows().at(0).at(1), "False");
  EXPECT_FALSE(store.getBooleanValue("flag", true));

  // Only the text "true" in any letter case reads true; leading or trailing characters and other
  // words read false.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, bool>>{{"TRUE", true},
                                                                                {"true", true},
                                                                                {"tRuE", true},
                                                                                {"yes", false},
                                                                                {"1", false},
                                                                                {"", false},
                                                                                {" TRUE", false},
                                                                                {"TRUE ", false},
                                                                                {"TRUEx", false}}) {
    store.setStringValue("flag", text);
    // Passing the opposite default makes a fallback to the default fail the check.
    EXPECT_EQ(store.getBooleanValue("flag", !expected), expected) << '"' << text << '"';
  }
}

TEST_F(PreferencesTest, DoublesAndSinglesRoundTripExactly) {
  classPreferences store("Vardle SE");
  // Includes subnormal values such as 4.9e-324, so exact equality requires the stored text to keep
  // enough digits.
  for (double value : {0.1, 1.0 / 3, -3.141592653589793, 1e308, 4.9e-324, -2.5e-310, 123456789.0}) {
    store.setDoubleValue("d", value);
    EXPECT_EQ(store.getDoubleValue("d", 99.0), value) << rows().at(0).at(1);
    // A missing key returns the default unchanged.
    EXPECT_EQ(store.getDoubleValue("missing", value), value);
  }
  for (float value :
       {0.1f, 1.0f / 3, -16777216.0f, std::numeric_limits<float>::max(),
        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()}) {
    store.setSingleValue("s", value);
    EXPECT_EQ(store.getSingleValue("s", 99.0f), value) << rows().at(0).at(1);
    EXPECT_EQ(store.getSingleValue("missing", value), value);
  }
}

TEST_F(PreferencesTest, ColorsRoundTripAndTheColorKeyMayBeAnyValue) {
  classPreferences store("Vardle SE");
  for (Color color : {Color(0x12, 0x34, 0xAB), Color(0, 0, 0), Color(255, 255, 255)}) {
    store.setColorValue("tint", color);
    // The key is passed as a Variant in upper case and still finds the lower-case key.
    EXPECT_EQ(store.getColorValue(Variant("TINT"), Color(9, 9, 9)), color);
  }
  // A colour is stored as # followed by hex RGB, and only the last colour written is kept.
  EXPECT_EQ(rows(), (Rows{{"TINT", "#FFFFFF"}}));

  store.setColorValue("42", Color(1, 2, 3));
  store.setColorValue("2.5", Color(4, 5, 6));
  // The Variant keys 42 and 2.5 find the rows stored under the texts "42" and "2.5".
  EXPECT_EQ(store.getColorValue(Variant(int32_t{42}), Color()), Color(1, 2, 3));
  EXPECT_EQ(store.getColorValue(Variant(2.5), Color()), Color(4, 5, 6));
}

class PicturePreferencesTest : public PreferencesTest {
 protected:
  static std::shared_ptr<Picture> sample() {
    // A 40 by 3 picture with one set pixel per column at row x % 3, e.g. x = 5 gives Color(30,
    // 250, 17) at row 2.
    auto picture = std::make_shared<Picture>(40, 3);
    for (int x = 0; x < 40; ++x)
      picture->SetPixel(x, x % 3, Color(x * 6, 255 - x, 17));
    return picture;
  }
  // ASSERT failures leave only this helper, not the calling test.
  static void expectSamePixels(const std::shared_ptr<Picture>& actual, const Picture& expected) {
    ASSERT_NE(actual, nullptr);
    ASSERT_EQ(actual->Width(), expected.Width());
    ASSERT_EQ(actual->Height(), expected.Height());
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x)
        EXPECT_EQ(actual->Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
  }
};

TEST_F(PicturePreferencesTest, StoredAsBase64LinesOfPngAndReadBack) {
  classPreferences store("Vardle SE");
  const auto picture = sample();

  store.setPictureValue("icon", picture);

  const std::string text = rows().at(0).at(1);
  // The decoded text must equal the picture's PNG data byte for byte.
  EXPECT_EQ(DecodeBase64(text), picture->GetData("public.png", -1).value());
  std::istringstream lines(text);
  int count = 0;
  // Every line holds at most 76 characters, and more than one line shows the text was actually
  // wrapped.
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_LE(line.size(), 76u);
  EXPECT_GT(count, 1);
  expectSamePixels(store.getPictureValue("ICON", nullptr), *picture);
}

TEST_F(PicturePreferencesTest, DefaultsAndNilPictures) {
  classPreferences store("Vardle SE");
  const auto fallback = sample();
  countChanges(store);

  const auto read = store.getPictureValue("missing", fallback);
  // A stored default comes back as a new picture with the same pixels, not the same pointer.
  EXPECT_NE(read, fallback);
  expectSamePixels(read, *fallback);
  EXPECT_THROW(store.getPictureValue("missing", nullptr), KeyNotFoundException);

  // A picture without PNG data (an empty one) is as unusable as Nil, even for a stored key.
  const auto empty = std::make_shared<Picture>(0, 0);
  // A null picture cannot be stored and throws NilObjectException.
  EXPECT_THROW(store.setPictureValue("icon", nullptr), NilObjectException);
  EXPECT_THROW(store.setPictureValue("icon", empty), NilObjectException);
  store.setPictureValue("stored", fallback);
  // An empty default throws even though the key is stored.
  EXPECT_THROW(store.getPictureValue("stored", empty), NilObjectException);

  // Only the one successful picture write left a row and raised an event.
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(changes, 1);
}
}  // namespace
