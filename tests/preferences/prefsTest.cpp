/*
 * Tests getFolderItemPref and setFolderItemPref, which keep a folder's native path as text under a
 * key in the process-wide prefs store. The fixture builds a new classPreferences into prefs inside
 * a temporary home, counts its change events, and resets prefs to null afterwards. Tests cover the
 * default and "usedefault" cases, reading back folders with awkward names or that no longer exist,
 * null folders, a null prefs and an unconnectable store.
 */
#include "preferences/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/RuntimeException.h"
#include "tests/preferences/PreferencesFile.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {
// prefs is a process global: each test starts with a fresh store in its own HOME and leaves
// prefs Nil again, as at process start.
class FolderPrefsTest : public ::testing::Test {
 protected:
  FolderPrefsTest() {
    prefs = std::make_shared<classPreferences>("Vardle SE");
    // Each write to the store raises this event and adds one to changes.
    prefs->PreferencesChanged.Bind([this](classPreferences&) { ++changes; });
  }
  ~FolderPrefsTest() override { prefs = nullptr; }

  std::vector<PreferencesFile::Row> rows() const {
    return PreferencesFile(home.dataHome() / "Vardle SE" / "Vardle SE.preferences").rows();
  }
  // Creates the folder on disk first, so its NativePath names a real folder.
  std::shared_ptr<FolderItem> makeFolder(const std::string& name) const {
    fs::create_directories(home.work() / name);
    return std::make_shared<FolderItem>((home.work() / name).string());
  }

  TempHome home;
  ScopedScriptedDesktop desktop;
  int changes = 0;
};

TEST_F(FolderPrefsTest, NotStoredOrUsedefaultGivesTheDefaultItself) {
  // The same checks run with a real default and with a null one.
  for (const auto& fallback : {SpecialFolder::Documents(), std::shared_ptr<FolderItem>()}) {
    EXPECT_EQ(getFolderItemPref("outputFolder", fallback), fallback);
    // The text "usedefault" is handled like a missing key.
    prefs->setStringValue("outputFolder", "usedefault");
    EXPECT_EQ(getFolderItemPref("outputFolder", fallback), fallback);
    prefs->deleteValue("outputFolder");
  }
}

TEST_F(FolderPrefsTest, StoredFolderComesBackAsANewItemForItsPath) {
  const auto documents = SpecialFolder::Documents();
  for (const char* name : {"Out", "O'Brien's Out", "two  blanks; and -- more"}) {
    const auto folder = makeFolder(name);
    setFolderItemPref("outputFolder", folder);
    // The row holds the folder's native path as given, under the upper-cased key.
    EXPECT_EQ(rows(), (std::vector<PreferencesFile::Row>{{"OUTPUTFOLDER", folder->NativePath()}}));

    const auto read = getFolderItemPref("OutputFolder", documents);
    ASSERT_NE(read, nullptr);
    // Each read builds a new item for the stored path rather than returning the stored object.
    EXPECT_NE(read, folder);
    EXPECT_EQ(read->NativePath(), folder->NativePath());
  }
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(FolderPrefsTest, VanishedFolderComesBackWithoutComplaint) {
  const auto folder = makeFolder("Gone");
  setFolderItemPref("outputFolder", folder);
  fs::remove(folder->NativePath());

  const auto read = getFolderItemPref("outputFolder", SpecialFolder::Documents());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->NativePath(), folder->NativePath());
  // The item is still returned even though the folder no longer exists.
  EXPECT_FALSE(read->Exists());
  EXPECT_TRUE(desktop->calls.empty());
}

TEST_F(FolderPrefsTest, NilFolderStoresNothingEvenWithoutAStore) {
  // A null folder writes no row and raises no event.
  setFolderItemPref("outputFolder", nullptr);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(changes, 0);

  prefs = nullptr;
  // With prefs null as well, storing a null folder still does not throw.
  EXPECT_NO_THROW(setFolderItemPref("outputFolder", nullptr));
}

TEST_F(FolderPrefsTest, WithoutAStoreTheRoutinesRaiseNilObjectException) {
  prefs = nullptr;
  // With no store at all, both a read and a write throw NilObjectException.
  EXPECT_THROW(getFolderItemPref("outputFolder", SpecialFolder::Documents()), NilObjectException);
  EXPECT_THROW(setFolderItemPref("outputFolder", makeFolder("Out")), NilObjectException);
}

TEST_F(FolderPrefsTest, UnconnectableStoreGivesAnItemForTheEmptyPath) {
  prefs = nullptr;
  const fs::path file = home.dataHome() / "Vardle SE" / "Vardle SE.preferences";
  fs::remove(file);
  // A directory at the file's path stops the new store from connecting.
  fs::create_directory(file);
  prefs = std::make_shared<classPreferences>("Vardle SE");
  // Clears the constructor's report, so the final check covers only the read.
  desktop->calls.clear();

  const auto read = getFolderItemPref("outputFolder", SpecialFolder::Documents());
  ASSERT_NE(read, nullptr);
  // The store returns empty text, so the item is made for the empty path.
  EXPECT_EQ(read->NativePath(), "");
  EXPECT_TRUE(desktop->calls.empty());
}
}  // namespace
