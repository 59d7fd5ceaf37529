#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/MenuItem.h"
#include "runtime/RuntimeException.h"
#include "runtime/Window.h"
#include "tests/support/ScriptedDesktop.h"

namespace {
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
  bar->Child("EditMenu")->Append(item("UntitledMenu1", "-"));
  bar->Child("EditMenu")->Append(item("EditCopy", "&Copy", "Cmd+C"));
  return bar;
}

class HandlerWindow : public Window {
 public:
  std::vector<std::string> log;
};

std::shared_ptr<HandlerWindow> windowWithBar(const std::shared_ptr<MenuBar>& bar) {
  auto window = std::make_shared<HandlerWindow>();
  window->MenuBar(bar);
  return window;
}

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
      {"UntitledMenu1", "-", std::nullopt, QKeySequence()},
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

TEST(MenuItem, AWindowPresentsTheBarAfterAnApplicationMenuHoldingAboutAndQuit) {
  QCoreApplication::setApplicationName("Test App");
  auto bar = makeBar();
  auto window = windowWithBar(bar);
  auto other = windowWithBar(bar);
  auto* qbar = static_cast<QMainWindow*>(window->widget())->menuBar();
  const auto menus = qbar->actions();
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[0]->text(), "Test App");
  EXPECT_EQ(menus[1], bar->Child("FileMenu")->action());
  EXPECT_EQ(menus[2], bar->Child("EditMenu")->action());
  const auto appItems = menus[0]->menu()->actions();
  ASSERT_EQ(appItems.size(), 3);
  EXPECT_EQ(appItems[0], bar->Lookup("About")->action());
  EXPECT_TRUE(appItems[1]->isSeparator());
  EXPECT_EQ(appItems[2], bar->Lookup("FileQuit")->action());

  // Hiding the File menu hides it in every window; About and Quit stay reachable.
  bar->Item(0)->Visible(false);
  for (const auto& shown : {window, other}) {
    auto* menuBar = static_cast<QMainWindow*>(shown->widget())->menuBar();
    EXPECT_TRUE(menuBar->actions().contains(bar->Child("FileMenu")->action()));
  }
  EXPECT_FALSE(bar->Child("FileMenu")->action()->isVisible());
  EXPECT_TRUE(menus[0]->isVisible());
  EXPECT_TRUE(bar->Lookup("About")->action()->isVisible());
}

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

TEST_F(MenuRouting, ChoosingAnItemRunsTheActiveWindowsHandlerElseTheFirstThatBoundIt) {
  auto first = bind("About");
  auto second = bind("About");
  auto unbound = windowWithBar(bar);
  bar->Lookup("About")->action()->trigger();  // as a click on it in any menu
  EXPECT_EQ(first->log, std::vector<std::string>{"About"});
  EXPECT_TRUE(second->log.empty());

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
  EXPECT_EQ(first->log.size() + second->log.size(), 2u);
}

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
  EXPECT_FALSE(window->HandleMenuItem("EditPaste"));
}

// The Quit item quits only when no window handles it (or the handler declines).
TEST_F(MenuRouting, QuitItemQuitsUnlessAWindowHandlesIt) {
  struct Case {
    bool bound, handlerResult, quits;
  };
  for (const Case c :
       {Case{false, false, true}, Case{true, true, false}, Case{true, false, true}}) {
    auto window = c.bound ? bind("FileQuit", c.handlerResult) : windowWithBar(bar);
    QObject thisRun;  // drops the check below when the loop has ended without it
    RunFrameworkInitialization([&] {
      bar->Lookup("FileQuit")->Trigger();
      QTimer::singleShot(0, &thisRun, [] { Application::Quit(7); });
    });
    EXPECT_EQ(RuntimeRun(), c.quits ? 0 : 7) << c.bound << c.handlerResult;
    window->Close();
  }
}
}  // namespace
