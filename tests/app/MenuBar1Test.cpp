/*
 * Checks that MenuBar1 builds its two menus with each item's name, class, text, shortcut and
 * position, and finds each item by Name from the bar, and that its global instance is built once
 * and can be released.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeinfo>

#include "app/MenuBar1.h"

namespace {
enum class Kind { Item, About, Quit };

struct EntryCase {
  const char* name;
  Kind kind;
  const char* text;
  std::optional<std::string> shortcut;  // nullopt: never set
  const char* parent;                   // "" for the bar
  int index;                            // within the parent
};

// Parents come before their items; the rows give 2 menus on the bar, 2 items under FileMenu and 8
// under EditMenu, the counts the test asserts first.
const EntryCase entryCases[] = {
    {"FileMenu", Kind::Item, "&File", "", "", 0},
    {"About", Kind::About, "About Vardle...", "", "FileMenu", 0},
    {"FileQuit", Kind::Quit, "&Quit", "Cmd+Q", "FileMenu", 1},
    {"EditMenu", Kind::Item, "&Edit", "", "", 1},
    {"EditUndo", Kind::Item, "&Undo", "Cmd+Z", "EditMenu", 0},
    {"UntitledMenu1", Kind::Item, "-", std::nullopt, "EditMenu", 1},
    {"EditCut", Kind::Item, "Cu&t", "Cmd+X", "EditMenu", 2},
    {"EditCopy", Kind::Item, "&Copy", "Cmd+C", "EditMenu", 3},
    {"EditPaste", Kind::Item, "&Paste", "Cmd+V", "EditMenu", 4},
    {"EditClear", Kind::Item, "&Delete", "", "EditMenu", 5},
    {"UntitledMenu0", Kind::Item, "-", std::nullopt, "EditMenu", 6},
    {"EditSelectAll", Kind::Item, "Select &All", "Cmd+A", "EditMenu", 7},
};

// Compares exact dynamic types, so a subclass of MenuItem never passes as Kind::Item.
bool isKind(const MenuItem& item, Kind kind) {
  switch (kind) {
    case Kind::About:
      return typeid(item) == typeid(AppleMenuItem);
    case Kind::Quit:
      return typeid(item) == typeid(QuitMenuItem);
    case Kind::Item:
      return typeid(item) == typeid(MenuItem);
  }
  return false;
}

TEST(MenuBar1Test, BuildsTheWholeTreeInOrder) {
  const MenuBar1 bar;
  ASSERT_EQ(bar.Count(), 2);
  ASSERT_EQ(bar.Child("FileMenu")->Count(), 2);
  ASSERT_EQ(bar.Child("EditMenu")->Count(), 8);

  for (const EntryCase& c : entryCases) {
    SCOPED_TRACE(c.name);
    // An empty parent means the bar itself, whose items are the top-level menus.
    const MenuItem& parent =
        std::string(c.parent).empty() ? static_cast<const MenuItem&>(bar) : *bar.Child(c.parent);
    const auto item = parent.Item(c.index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name(), c.name);
    EXPECT_TRUE(isKind(*item, c.kind));
    EXPECT_EQ(item->Text(), c.text);
    // Separators expect nullopt and other items an empty or set string, so a shortcut never set
    // and an empty one stay distinct.
    EXPECT_EQ(item->KeyboardShortcut(), c.shortcut);
    EXPECT_TRUE(item->AutoEnable());
    EXPECT_TRUE(item->Visible());
    // The main window finds its items by Name from the bar.
    EXPECT_EQ(bar.Lookup(c.name), item);
  }
}

TEST(MenuBar1Test, GlobalInstanceIsBuiltOnceAndReleasedByTheExitListStep) {
  const auto first = MenuBar1::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MenuBar1::instance(), first);
  EXPECT_EQ(first->Count(), 2) << "a second use builds nothing more";

  const std::weak_ptr<MenuBar1> released = first;
  // Only the global reference is dropped: first still holds the bar, and the next instance()
  // builds a new one.
  MenuBar1::releaseInstance();
  EXPECT_FALSE(released.expired()) << "the caller's own reference keeps it";
  EXPECT_NE(MenuBar1::instance(), first) << "the global was emptied";
  // Drops the bar built by that check, leaving no global instance behind for later tests.
  MenuBar1::releaseInstance();
}
}  // namespace
