/*
 * Exercises the runtime's menu model and how it reaches Qt: finding items, turning text, shortcuts
 * and separators into QActions, placing About and Quit in an application menu, routing a chosen
 * item to window handlers, and letting the standard Edit items act on a focused QLineEdit. One bar
 * is shared by several windows, and each item's single QAction is what every window's Qt menu bar
 * shows, so a trigger from any of them takes the same route. The fixtures run under a
 * ScopedScriptedDesktop that records shown messages. EditMenu builds its window, field and button
 * in its constructor and closes the window when the test ends.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/Application.h"
#include "runtime/ControlLayout.h"
#include "runtime/Controls.h"
#include "runtime/MenuItem.h"
#include "runtime/RuntimeException.h"
#include "runtime/Window.h"
#include "tests/support/ScriptedDesktop.h"

namespace {
// A template so AppleMenuItem and QuitMenuItem come from the same helper. A null shortcut leaves
// KeyboardShortcut unset (nullopt, as the separator case expects), while an empty one sets it to
// "" and gives no keys.
template <class Item = MenuItem>
std::shared_ptr<Item> item(const std::string& name, const std::string& text,
                           const char* shortcut = nullptr) {
  auto made = std::make_shared<Item>();
  made->Name(name);
  made->AutoEnable(true);
  made->Text(text);
  made->Visible(true);
  if (shortcut)
    made->KeyboardShortcut(shortcut);
  return made;
}

// A bar shaped like the application's: File (About, Quit) and Edit (Undo, separator, Copy).
std::shared_ptr<MenuBar> makeBar() {
  auto bar = std::make_shared<MenuBar>();
  bar->Append(item("FileMenu", "&File", ""));
  bar->Child("FileMenu")->Append(item<AppleMenuItem>("About", "About Test...", ""));
  bar->Child("FileMenu")->Append(item<QuitMenuItem>("FileQuit", "&Quit", "Cmd+Q"));
  bar->Append(item("EditMenu", "&Edit", ""));
  bar->Child("EditMenu")->Append(item("EditUndo", "&Undo", "Cmd+Z"));
  // The text "-" makes this item a separator, which shows no text and still counts among the Edit
  // menu's three actions.
  bar->Child("EditMenu")->Append(item("UntitledMenu1", "-"));
  bar->Child("EditMenu")->Append(item("EditCopy", "&Copy", "Cmd+C"));
  return bar;
}

// The log lists, in order, the item names whose handlers ran in this window.
class HandlerWindow : public Window {
 public:
  std::vector<std::string> log;
};

std::shared_ptr<HandlerWindow> windowWithBar(const std::shared_ptr<MenuBar>& bar) {
  auto window = std::make_shared<HandlerWindow>();
  window->MenuBar(bar);
  return window;
}

// Child looks only at direct children, so About, under FileMenu, is not found from the bar, while
// Lookup searches every depth. An index outside 0..Count()-1, such as 2 or -1, gives nullptr.
TEST(MenuItem, ItemsAreFoundByIndexDirectNameAndNameAtAnyDepth) {
  auto bar = makeBar();
  EXPECT_EQ(bar->Count(), 2);
  EXPECT_EQ(bar->Item(0)->Name(), "FileMenu");
  EXPECT_EQ(bar->Item(1)->Item(2)->Name(), "EditCopy");
  EXPECT_EQ(bar->Item(2), nullptr);
  EXPECT_EQ(bar->Item(-1), nullptr);
  EXPECT_EQ(bar->Child("About"), nullptr);
  EXPECT_EQ(bar->Child("FileMenu")->Child("About"), bar->Lookup("About"));
  EXPECT_NE(std::dynamic_pointer_cast<QuitMenuItem>(bar->Lookup("FileQuit")), nullptr);
  EXPECT_EQ(bar->Lookup("Nothing"), nullptr);
  EXPECT_THROW(bar->Append(nullptr), NilObjectException);
}

// The runtime's Cmd becomes Qt::CTRL, so "Cmd+Q" is Ctrl+Q on the action; an empty shortcut gives
// an empty QKeySequence.
TEST(MenuItem, TextsShortcutsAndSeparatorsReachQt) {
  auto bar = makeBar();
  struct Case {
    const char* name;
    QString text;
    std::optional<std::string> shortcut;
    QKeySequence keys;
  };
  const std::vector<Case> cases{
      {"FileQuit", "&Quit", "Cmd+Q", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"EditUndo", "&Undo", "Cmd+Z", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {"About", "About Test...", "", QKeySequence()},
      {"UntitledMenu1", "", std::nullopt, QKeySequence()},  // a separator shows no text
  };
  for (const auto& c : cases) {
    auto found = bar->Lookup(c.name);
    EXPECT_EQ(found->action()->text(), c.text) << c.name;
    EXPECT_EQ(found->KeyboardShortcut(), c.shortcut) << c.name;
    EXPECT_EQ(found->action()->shortcut(), c.keys) << c.name;
  }
  EXPECT_TRUE(bar->Lookup("UntitledMenu1")->action()->isSeparator());
  EXPECT_FALSE(bar->Lookup("EditCopy")->action()->isSeparator());
  EXPECT_EQ(bar->Child("EditMenu")->menu()->actions().size(), 3);
}

// The application name is set so the application menu's title can be checked.
TEST(MenuItem, AWindowPresentsTheBarAfterAnApplicationMenuHoldingAboutAndQuit) {
  QCoreApplication::setApplicationName("Test App");
  auto bar = makeBar();
  auto window = windowWithBar(bar);
  auto other = windowWithBar(bar);
  // The window's widget is a QMainWindow, whose menu bar holds the application menu first and then
  // the bar's two menus.
  auto* qbar = static_cast<QMainWindow*>(window->widget())->menuBar();
  const auto menus = qbar->actions();
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[0]->text(), "Test App");
  EXPECT_EQ(menus[1], bar->Child("FileMenu")->action());
  EXPECT_EQ(menus[2], bar->Child("EditMenu")->action());
  // The application menu reuses the very About and Quit actions, with a separator between them.
  const auto appItems = menus[0]->menu()->actions();
  ASSERT_EQ(appItems.size(), 3);
  EXPECT_EQ(appItems[0], bar->Lookup("About")->action());
  EXPECT_TRUE(appItems[1]->isSeparator());
  EXPECT_EQ(appItems[2], bar->Lookup("FileQuit")->action());

  // Hiding the File menu hides it in every window; About and Quit stay reachable.
  bar->Item(0)->Visible(false);
  // Hiding an item hides its action but keeps it in each window's bar, while the application menu
  // and About stay visible.
  for (const auto& shown : {window, other}) {
    auto* menuBar = static_cast<QMainWindow*>(shown->widget())->menuBar();
    EXPECT_TRUE(menuBar->actions().contains(bar->Child("FileMenu")->action()));
  }
  EXPECT_FALSE(bar->Child("FileMenu")->action()->isVisible());
  EXPECT_TRUE(menus[0]->isVisible());
  EXPECT_TRUE(bar->Lookup("About")->action()->isVisible());
}

// With neither an AppleMenuItem nor a QuitMenuItem, the Qt bar holds only the bar's own menus.
TEST(MenuItem, ABarWithoutAboutOrQuitGetsNoApplicationMenu) {
  auto bar = std::make_shared<MenuBar>();
  bar->Append(item("EditMenu", "&Edit"));
  bar->Child("EditMenu")->Append(item("EditCopy", "&Copy"));
  auto window = windowWithBar(bar);
  auto* qbar = static_cast<QMainWindow*>(window->widget())->menuBar();
  EXPECT_EQ(qbar->actions(), QList<QAction*>{bar->Child("EditMenu")->action()});
}

class MenuRouting : public ::testing::Test {
 protected:
  // Makes a window on the shared bar whose handler for the item appends the name to its log and
  // returns result. Capturing the raw pointer keeps the handler from holding the window alive.
  std::shared_ptr<HandlerWindow> bind(const std::string& itemName, bool result = true) {
    auto window = windowWithBar(bar);
    auto* raw = window.get();
    window->AddMenuHandler(itemName, [raw, itemName, result] {
      raw->log.push_back(itemName);
      return result;
    });
    return window;
  }

  ScopedScriptedDesktop desktop;
  std::shared_ptr<MenuBar> bar = makeBar();
};

// No window is active at first, so only first runs; unbound has the bar but no handler and is
// passed over.
TEST_F(MenuRouting, ChoosingAnItemRunsTheActiveWindowsHandlerElseTheFirstThatBoundIt) {
  auto first = bind("About");
  auto second = bind("About");
  auto unbound = windowWithBar(bar);
  bar->Lookup("About")->action()->trigger();  // as a click on it in any menu
  EXPECT_EQ(first->log, std::vector<std::string>{"About"});
  EXPECT_TRUE(second->log.empty());

  // The window must be shown to become the application's active window; it is hidden again once
  // the check is done.
  second->widget()->show();
  QApplication::setActiveWindow(second->widget());
  bar->Lookup("About")->Trigger();
  EXPECT_EQ(second->log, std::vector<std::string>{"About"});
  EXPECT_EQ(first->log.size(), 1u);
  second->widget()->hide();

  // A closed window handles nothing any more.
  first->Close();
  second->Close();
  bar->Lookup("About")->Trigger();
  // Each log still holds one entry, so the third trigger reached neither closed window.
  EXPECT_EQ(first->log.size() + second->log.size(), 2u);
}

// Undo runs nothing while unbound. Once its handler throws, the exception becomes one message on
// the desktop, and Copy still routes to its own handler afterwards.
TEST_F(MenuRouting, AnItemNoWindowHandlesDoesNothingAndAHandlersExceptionIsShown) {
  auto window = bind("EditCopy");
  bar->Lookup("EditUndo")->Trigger();
  window->AddMenuHandler("EditUndo", []() -> bool { throw KeyNotFoundException(); });
  bar->Lookup("EditUndo")->Trigger();
  bar->Lookup("EditCopy")->Trigger();
  EXPECT_EQ(window->log, std::vector<std::string>{"EditCopy"});
  EXPECT_EQ(desktop->messages(),
            std::vector<std::string>{
                "An exception of class KeyNotFoundException was not handled: The key was not "
                "found."});
  // Asked directly, a window with no handler for the item reports it as not handled.
  EXPECT_FALSE(window->HandleMenuItem("EditPaste"));
}

// The Quit item quits only when no window handles it (or the handler declines).
TEST_F(MenuRouting, QuitItemQuitsUnlessAWindowHandlesIt) {
  // bound says whether a FileQuit handler exists, handlerResult what it returns, and quits whether
  // the item itself ends the loop.
  struct Case {
    bool bound, handlerResult, quits;
  };
  for (const Case c :
       {Case{false, false, true}, Case{true, true, false}, Case{true, false, true}}) {
    auto window = c.bound ? bind("FileQuit", c.handlerResult) : windowWithBar(bar);
    QObject thisRun;  // drops the check below when the loop has ended without it
    // The item is triggered during framework initialization, and the timer then quits with 7. If
    // the item quit first the run returns 0, so a 7 means the item did not quit.
    RunFrameworkInitialization([&] {
      bar->Lookup("FileQuit")->Trigger();
      QTimer::singleShot(0, &thisRun, [] { Application::Quit(7); });
    });
    EXPECT_EQ(RuntimeRun(), c.quits ? 0 : 7) << c.bound << c.handlerResult;
    // A closed window handles nothing, so it cannot take FileQuit in the next case.
    window->Close();
  }
}

// The standard edit items with no handler of the program's act on the focused text field, and
// are enabled only while they can.
class EditMenu : public ::testing::Test {
 protected:
  // Builds the six standard Edit items, EditClear without a shortcut, then places a field and a
  // button and gives the field focus, so the items act on the field from the start.
  EditMenu() {
    bar->Append(item("EditMenu", "&Edit", ""));
    for (const auto& [name, text, shortcut] : {std::tuple{"EditUndo", "&Undo", "Cmd+Z"},
                                               {"EditCut", "Cu&t", "Cmd+X"},
                                               {"EditCopy", "&Copy", "Cmd+C"},
                                               {"EditPaste", "&Paste", "Cmd+V"},
                                               {"EditClear", "&Delete", ""},
                                               {"EditSelectAll", "Select &All", "Cmd+A"}})
      bar->Child("EditMenu")->Append(item(name, text, shortcut));
    window->MenuBar(bar);
    field = newControl<TextField>(*window, "field", {{"Width", 200}, {"Height", 24}});
    button = newControl<PushButton>(*window, "button", {{"Top", 40}, {"Width", 80}});
    window->Show();
    field->SetFocus();
  }
  ~EditMenu() override { window->Close(); }

  QLineEdit& edit() const { return *static_cast<QLineEdit*>(field->widget()); }
  // Reads the action's state as it stands, without the refresh that opening the menu brings.
  bool enabled(const char* name) const { return bar->Lookup(name)->action()->isEnabled(); }
  // As the Edit menu shows the item when it opens.
  bool enabledInOpenedMenu(const char* name) const {
    emit bar->Child("EditMenu")->menu()->aboutToShow();
    return enabled(name);
  }

  ScopedScriptedDesktop desktop;
  std::shared_ptr<MenuBar> bar = std::make_shared<MenuBar>();
  std::shared_ptr<HandlerWindow> window = std::make_shared<HandlerWindow>();
  std::shared_ptr<TextField> field;
  std::shared_ptr<PushButton> button;
};

// One row of the parameterised test below; text, selected and clipboard are what the field and
// clipboard must hold afterwards.
struct EditCase {
  const char* name;
  const char* item;
  const char* keys;  // the item's shortcut; empty for none
  // "alpha beta" with "beta" selected and "gamma" on the clipboard, then this.
  void (*prepare)(QLineEdit& field);
  bool enabled;
  // After the item is chosen (from the menu, and by its shortcut).
  const char* text;
  const char* selected;
  const char* clipboard;
};

// Lets GoogleTest print a case as its name in failure output instead of as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditMenuItem : public EditMenu, public ::testing::WithParamInterface<EditCase> {
 protected:
  // Resets the field before each route: writable, shown plainly, "alpha beta" with characters 6 to
  // 9 ("beta") selected, and "gamma" on the clipboard. The case's prepare then changes one thing.
  void prepare() {
    edit().setReadOnly(false);
    edit().setEchoMode(QLineEdit::Normal);
    edit().setText("alpha beta");
    edit().setSelection(6, 4);
    QGuiApplication::clipboard()->setText("gamma");
    GetParam().prepare(edit());
  }

  void expectOutcome(const char* route) {
    const EditCase& c = GetParam();
    EXPECT_EQ(edit().text().toStdString(), c.text) << route;
    EXPECT_EQ(edit().selectedText().toStdString(), c.selected) << route;
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboard) << route;
  }
};

// Each case is tried from the same start three ways: through the QAction, through Trigger(), and
// by its shortcut.
TEST_P(EditMenuItem, IsEnabledOnlyWhenItCanActAndActsOnTheFocusedField) {
  const EditCase& c = GetParam();
  prepare();
  EXPECT_EQ(enabledInOpenedMenu(c.item), c.enabled);
  bar->Lookup(c.item)->action()->trigger();
  expectOutcome("from the menu");

  // Even when chosen while it cannot act, an item leaves the field alone.
  prepare();
  bar->Lookup(c.item)->Trigger();
  // An enabled item has already acted, so only a disabled one is checked here, and its expected
  // values are the prepared state left as it was.
  if (!c.enabled)
    expectOutcome("chosen while disabled");

  // An empty keys string means the item has no shortcut to try.
  if (*c.keys == '\0')
    return;
  prepare();
  // Sent to the field, so the keys pass through Qt's shortcut handling as a user's would.
  QTest::keySequence(&edit(), QKeySequence(c.keys));
  expectOutcome("by its shortcut");
}

// The prepare step for cases that take the standard state as it is.
void none(QLineEdit&) {}

// From "alpha beta" with "beta" selected: Cut leaves "alpha " and puts "beta" on the clipboard.
// Paste replaces the selection, giving "alpha gamma". Undo, after typing "!" over the selection,
// brings back "alpha beta" with "beta" selected. The last argument names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Items, EditMenuItem,
    ::testing::Values(
        EditCase{"Copy", "EditCopy", "Ctrl+C", none, true, "alpha beta", "beta", "beta"},
        EditCase{"CopyNoSelection", "EditCopy", "Ctrl+C", [](QLineEdit& f) { f.deselect(); }, false,
                 "alpha beta", "", "gamma"},
        EditCase{"CopyPassword", "EditCopy", "Ctrl+C",
                 [](QLineEdit& f) { f.setEchoMode(QLineEdit::Password); }, false, "alpha beta",
                 "beta", "gamma"},
        EditCase{"Cut", "EditCut", "Ctrl+X", none, true, "alpha ", "", "beta"},
        EditCase{"CutReadOnly", "EditCut", "Ctrl+X", [](QLineEdit& f) { f.setReadOnly(true); },
                 false, "alpha beta", "beta", "gamma"},
        EditCase{"Paste", "EditPaste", "Ctrl+V", none, true, "alpha gamma", "", "gamma"},
        // The field's own Ctrl+V removes the selection even with nothing to paste.
        EditCase{"PasteEmptyClipboard", "EditPaste", "",
                 [](QLineEdit&) { QGuiApplication::clipboard()->clear(); }, false, "alpha beta",
                 "beta", ""},
        EditCase{"PasteReadOnly", "EditPaste", "Ctrl+V", [](QLineEdit& f) { f.setReadOnly(true); },
                 false, "alpha beta", "beta", "gamma"},
        EditCase{"Delete", "EditClear", "", none, true, "alpha ", "", "gamma"},
        EditCase{"DeleteNoSelection", "EditClear", "", [](QLineEdit& f) { f.deselect(); }, false,
                 "alpha beta", "", "gamma"},
        EditCase{"SelectAll", "EditSelectAll", "Ctrl+A", none, true, "alpha beta", "alpha beta",
                 "gamma"},
        EditCase{"SelectAllEmpty", "EditSelectAll", "Ctrl+A", [](QLineEdit& f) { f.clear(); },
                 false, "", "", "gamma"},
        EditCase{"Undo", "EditUndo", "Ctrl+Z", [](QLineEdit& f) { QTest::keyClicks(&f, "!"); },
                 true, "alpha beta", "beta", "gamma"},
        EditCase{"UndoNothing", "EditUndo", "Ctrl+Z", none, false, "alpha beta", "beta", "gamma"}),
    [](const auto& info) { return info.param.name; });

// Between menu openings the items follow the field, so that a shortcut finds them as they are.
TEST_F(EditMenu, ItemsFollowTheFieldTheClipboardAndTheFocus) {
  // An empty clipboard keeps Paste disabled until "gamma" is put there, and the empty field starts
  // with nothing to select.
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(enabled("EditSelectAll"));
  QTest::keyClicks(&edit(), "alpha");
  EXPECT_TRUE(enabled("EditSelectAll"));
  EXPECT_TRUE(enabled("EditUndo"));
  EXPECT_FALSE(enabled("EditCopy"));
  edit().selectAll();
  EXPECT_TRUE(enabled("EditCopy"));
  EXPECT_FALSE(enabled("EditPaste"));
  QGuiApplication::clipboard()->setText("gamma");
  EXPECT_TRUE(enabled("EditPaste"));

  // With focus on the button no item has a field to act on, so all six are disabled. Returning
  // focus brings Paste back, since the clipboard still holds text.
  button->widget()->setFocus(Qt::TabFocusReason);
  for (const char* name :
       {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
    EXPECT_FALSE(enabled(name)) << name;
  field->SetFocus();
  EXPECT_TRUE(enabled("EditPaste"));
}

// EditCopy is enabled before anything is selected, since the handler can act. Triggered, the
// handler runs instead of the field's copy, so the clipboard keeps "gamma".
TEST_F(EditMenu, AProgramHandlerWinsOverTheFieldAndKeepsItsItemEnabled) {
  edit().setText("alpha");
  QGuiApplication::clipboard()->setText("gamma");
  window->AddMenuHandler("EditCopy", [this] {
    window->log.push_back("EditCopy");
    return true;
  });
  EXPECT_TRUE(enabled("EditCopy"));
  edit().selectAll();
  bar->Lookup("EditCopy")->action()->trigger();
  EXPECT_EQ(window->log, std::vector<std::string>{"EditCopy"});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "gamma");

  // A handler that declines leaves the item to the field.
  window->AddMenuHandler("EditCopy", [] { return false; });
  // The later handler for EditCopy is the one asked, and it returns false, so the field copies its
  // selection "alpha".
  bar->Lookup("EditCopy")->action()->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha");
}
}  // namespace
