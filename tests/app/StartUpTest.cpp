/*
 * Drives the whole program through start-up and shutdown with a scripted desktop. While the main
 * window is up, it checks the globals, menus, registered file types and the window itself. After
 * the event loop ends, it checks that the same state has been emptied again. StartUpTest installs
 * a WatchingDesktop for each test and puts the previous desktop back in its destructor.
 * runUntilShown polls with Qt timers until the main window is visible, runs a probe and then
 * quits. WindowOrderTest skips the event loop, calls App's Open event directly in both orders
 * against the window's creation, and runs the exit list itself in TearDown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/StartUp.h"
#include "app/TextFileTypes.h"
#include "app/appCommon.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
#include "runtime/Application.h"
#include "runtime/FileType.h"
#include "runtime/RuntimeException.h"
#include "runtime/Window.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempHome.h"

namespace {
// The shown main windows: the Qt top-level windows with the main window's title.
int shownMainWindows() {
  // Counts by title among Qt's visible top-level widgets rather than asking the runtime, so a
  // second, duplicate main window would show up as a count of 2.
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == "Vardle SE")
      ++count;
  return count;
}

// Each message box, with whether the main window was shown when it appeared.
class WatchingDesktop : public ScriptedDesktop {
 public:
  void ShowMessage(const std::string& text) override {
    // The window is looked up before delegating, so the recorded flag is the window's state at the
    // moment the message was raised; a window that does not exist yet counts as not shown.
    const auto window = RuntimeGetImplicitWindow("Window1.Window1");
    windowShownAtMessage.push_back(window && window->Visible());
    ScriptedDesktop::ShowMessage(text);
  }
  std::vector<bool> windowShownAtMessage;
};

class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() {
    // Keeps a raw pointer for the tests before ownership moves into Desktop::Install, which hands
    // back the desktop it replaced.
    auto installed = std::make_unique<WatchingDesktop>();
    desktop = installed.get();
    previous = Desktop::Install(std::move(installed));
  }
  ~StartUpTest() override { Desktop::Install(std::move(previous)); }

  // Runs the whole program; once the main window is up, probe looks at the running application,
  // which then quits. Gives the program's exit status.
  int runUntilShown(const std::function<void()>& probe) {
    int polls = 0;
    // poll reschedules itself every 10 ms, so it captures itself and polls by reference. After 500
    // polls, about 5 seconds, it records a failure and quits rather than hanging. Both endings
    // call Quit(0) to leave the loop that runApplication entered.
    std::function<void()> poll = [&] {
      const auto window = RuntimeGetImplicitWindow("Window1.Window1");
      if (window && window->Visible()) {
        probe();
        Application::Quit(0);
      } else if (++polls == 500) {
        ADD_FAILURE() << "the main window was never shown";
        Application::Quit(0);
      } else {
        QTimer::singleShot(10, poll);
      }
    };
    // A zero-delay timer only fires once runApplication has entered the event loop, so the first
    // poll sees the started program.
    QTimer::singleShot(0, poll);
    int argc = 1;
    char program[] = "vardle";
    // argv is null-terminated like main's, with argc counting only the program name.
    char* argv[] = {program, nullptr};
    return runApplication(argc, argv);
  }

  void expectGlobalsEmpty() {
    EXPECT_EQ(appName, "");
    EXPECT_EQ(appID, "");
    EXPECT_EQ(runMode, "");
    EXPECT_EQ(channel, "");
    EXPECT_EQ(prefs, nullptr);
    EXPECT_TRUE(RuntimeRegisteredFileTypes().empty());
  }

  TempHome home;
  WatchingDesktop* desktop;
  std::unique_ptr<Desktop> previous;
};

TEST_F(StartUpTest, RunsUpToTheShownWindowAndEmptiesTheGlobalsAfterTheLoop) {
  std::weak_ptr<classPreferences> store;
  std::weak_ptr<MenuBar1> menuBar;
  const int status = runUntilShown([&] {
    EXPECT_EQ(appName, "Vardle SE");
    EXPECT_EQ(appID, "vd");
    EXPECT_EQ(runMode, "production");
    EXPECT_EQ(channel, buildChannel());
    ASSERT_NE(prefs, nullptr);
    // Weak pointers taken during the run let the test check, after the loop, that the store and
    // menu bar were actually freed and not merely unhooked from the globals.
    store = prefs;
    menuBar = MenuBar1::instance();
    EXPECT_EQ(prefs->hasKey("open_counter"), channel == "appstore")
        << "only the store channel counts launches";

    const auto app = std::dynamic_pointer_cast<App>(getAppObject());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->MenuBar(), MenuBar1::instance());
    EXPECT_EQ(app->ShortVersion(), "1.0.0");
    EXPECT_EQ(Window1::instance()->MenuBar(), MenuBar1::instance());
    EXPECT_EQ(shownMainWindows(), 1);
    // Eight is the number of text types that TextFileTypesTest's table lists.
    EXPECT_EQ(RuntimeRegisteredFileTypes().size(), 8u);
    // An empty call list means a normal start shows no message and opens no link.
    EXPECT_TRUE(desktop->calls.empty());
  });

  EXPECT_EQ(status, 0);
  // By now runApplication has returned, so every global must be back to its empty state.
  expectGlobalsEmpty();
  EXPECT_TRUE(store.expired()) << "releasing prefs frees the store";
  EXPECT_TRUE(menuBar.expired());
  EXPECT_EQ(RuntimeGetImplicitWindow("Window1.Window1"), nullptr);
  EXPECT_EQ(getAppObject(), nullptr);
}

TEST_F(StartUpTest, FileMenuIsHiddenWhileAboutAndQuitStayReachable) {
  runUntilShown([] {
    const auto bar = MenuBar1::instance();
    EXPECT_FALSE(bar->Item(0)->Visible());
    EXPECT_TRUE(bar->Item(1)->Visible());

    // What the window's menu bar offers: the visible menus and their visible items. The Edit
    // items are enabled as the focused field allows; About and Quit always are.
    std::vector<std::string> offered;
    // Walks the real Qt menu bar rather than MenuBar1, so the list is what a user would see;
    // hidden menus and actions that are not menus are skipped.
    for (QAction* menuAction : Window1::instance()->widget()->findChild<QMenuBar*>()->actions()) {
      if (!menuAction->isVisible() || !menuAction->menu())
        continue;
      for (QAction* item : menuAction->menu()->actions())
        if (item->isVisible() && !item->isSeparator())
          offered.push_back(menuAction->text().toStdString() + " > " + item->text().toStdString());
    }
    EXPECT_TRUE(bar->Lookup("About")->action()->isEnabled());
    EXPECT_TRUE(bar->Lookup("FileQuit")->action()->isEnabled());
    // The File menu, item 0, is hidden, so none of its items appear; About and Quit are listed
    // under the application menu.
    EXPECT_EQ(offered, (std::vector<std::string>{"Vardle SE > About Vardle...", "Vardle SE > &Quit",
                                                 "&Edit > &Undo", "&Edit > Cu&t", "&Edit > &Copy",
                                                 "&Edit > &Paste", "&Edit > &Delete",
                                                 "&Edit > Select &All"}));
  });
}

TEST_F(StartUpTest, SettingsStoreIsKeptWhenItsFileCannotBeMadeAndReportsFirst) {
  // A file where the store's folder belongs: neither the folder nor the database can be made.
  writeFile(home.dataHome() / "Vardle SE", "");
  runUntilShown([&] {
    EXPECT_NE(prefs, nullptr);
    EXPECT_EQ(shownMainWindows(), 1);
  });
  EXPECT_EQ(desktop->messages(), std::vector<std::string>{"Error creating preferences file"});
  // The single message arrived while the main window was still hidden, so the error is reported
  // before the window is shown.
  EXPECT_EQ(desktop->windowShownAtMessage, std::vector<bool>{false});
}

TEST_F(StartUpTest, ExceptionInTheStartUpSequenceStillRunsTheExitList) {
  std::weak_ptr<classPreferences> store;
  const int status = runProgram([&]() -> int {
    buildTextFileTypes();
    startApp(appDisplayName, "vd", "production", std::string(directChannel));
    store = prefs;
    // The throw comes after startApp has filled the globals, so the test can check that the exit
    // list still empties them when the sequence fails.
    throw NilObjectException();
  });

  // runProgram turns the escaped exception into EXIT_FAILURE after showing one message.
  EXPECT_EQ(status, EXIT_FAILURE);
  EXPECT_EQ(desktop->messages().size(), 1u) << "the guard shows the exception";
  expectGlobalsEmpty();
  EXPECT_TRUE(store.expired());
  EXPECT_EQ(RuntimeGetImplicitWindow("Window1.Window1"), nullptr);
}

// The runtime decides whether its window callback or the application's Open event comes first.
class WindowOrderTest : public StartUpTest, public ::testing::WithParamInterface<bool> {
 protected:
  // These tests bypass runApplication, so the exit list and window closing must run here;
  // otherwise globals and windows would leak into the next test.
  void TearDown() override {
    runExitList();
    RuntimeCloseWindows();
  }
};

TEST_P(WindowOrderTest, OneShownWindowWhicheverComesFirst) {
  const bool callbackFirst = GetParam();
  App app;
  if (callbackFirst)
    Window1::instance();
  app.Event_Open();
  if (!callbackFirst)
    Window1::instance();

  // A later instance() call must return the same window already shown, whichever order built it.
  const auto window = Window1::instance();
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(shownMainWindows(), 1);
  EXPECT_EQ(window->Controls().size(), 20u);
  EXPECT_FALSE(MenuBar1::instance()->Item(0)->Visible());
}

// Names each instance after its bool, so failures read as CallbackFirst or OpenFirst instead of 0
// or 1.
INSTANTIATE_TEST_SUITE_P(StartUp, WindowOrderTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? "CallbackFirst" : "OpenFirst";
});
}  // namespace
