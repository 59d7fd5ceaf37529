/*
 * Tests the runtime's Application lifecycle on top of the Qt application made by the test main.
 * RuntimeInit names the application and RuntimeRegisterAppObject installs the TestApp.
 * RunFrameworkInitialization queues a callback, and RuntimeRun raises Open, runs the event loop
 * until Application::Quit, raises Close and returns the quit status. events is a global log that
 * the overrides append to and that each test clears first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/RuntimeException.h"
#include "runtime/Window.h"
#include "tests/support/ScriptedDesktop.h"

namespace {
// Global because the Event_ overrides run outside any fixture reference.
std::vector<std::string> events;

class TestApp : public Application {
 public:
  std::function<void()> onOpen = [] {};
  void Event_Open() override {
    events.push_back("Open");
    // Lets a test inject behaviour, such as throwing, into the Open event.
    onOpen();
  }
  void Event_Close() override { events.push_back("Close"); }
};

class ClosingWindow : public Window {
 protected:
  void Event_Close() override { events.push_back("window Close"); }
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    int argc = 1;
    char name[] = "test";
    // argv ends with a null pointer, as at program start.
    char* argv[] = {name, nullptr};
    RuntimeInit(argc, argv, "Test App", "2.5.1");
    RuntimeRegisterAppObject(app);
  }
  void TearDown() override { RuntimeRegisterAppObject(nullptr); }

  ScopedScriptedDesktop desktop;
  std::shared_ptr<TestApp> app = std::make_shared<TestApp>();
};

TEST_F(ApplicationTest, InitNamesTheApplicationAndKeepsTheExistingQtApplication) {
  // The test main made the Qt application before SetUp's RuntimeInit; it is still the one.
  EXPECT_EQ(QCoreApplication::instance(), qApp);
  // Argument 0 still comes from the test binary rather than "test", so RuntimeInit keeps the
  // existing application.
  EXPECT_TRUE(qApp->arguments().value(0).endsWith("runtime_tests"));
  EXPECT_EQ(QCoreApplication::applicationName(), "Test App");
  EXPECT_EQ(getAppObject(), app);
  EXPECT_EQ(getAppObject()->ShortVersion(), "2.5.1");
  // Closing the last window does not end the loop.
  EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

TEST_F(ApplicationTest, RunRaisesOpenRunsTheCallbackInTheLoopAndRaisesCloseAfterQuit) {
  // Runs twice, with status 3 and then 0.
  for (int status : {3, 0}) {  // a second run in the same process behaves the same
    events.clear();
    RunFrameworkInitialization([status] {
      events.push_back("callback");
      Application::Quit(status);
    });
    events.push_back("before run");
    EXPECT_EQ(RuntimeRun(), status);
    // The callback runs inside the loop after Open, and Close comes only after Quit ends the loop.
    EXPECT_EQ(events, (std::vector<std::string>{"before run", "Open", "callback", "Close"}));
  }
}

TEST_F(ApplicationTest, AnExceptionInTheOpenEventIsShownAndTheRunGoesOn) {
  app->onOpen = [] { throw NilObjectException(); };
  RunFrameworkInitialization([] { Application::Quit(4); });
  EXPECT_EQ(RuntimeRun(), 4);
  // The message names the exception's class, followed by its text.
  EXPECT_EQ(
      desktop->messages(),
      std::vector<std::string>{
          "An exception of class NilObjectException was not handled: A Nil object was used."});
}

TEST_F(ApplicationTest, QuitOutsideTheLoopLeavesLaterLoopsAlone) {
  // Quit is called while no loop is running.
  Application::Quit(9);
  QEventLoop nested;
  bool ran = false;
  QTimer::singleShot(0, &nested, [&] {
    ran = true;
    nested.quit();
  });
  nested.exec();
  // The nested loop still ran its timer, so the earlier Quit had no effect on it.
  EXPECT_TRUE(ran);
  RunFrameworkInitialization([] { Application::Quit(2); });
  // The later run returns its own status, 2, not 9.
  EXPECT_EQ(RuntimeRun(), 2);
}

TEST_F(ApplicationTest, ClosingTheLastWindowDoesNotQuit) {
  auto window = std::make_shared<ClosingWindow>();
  window->Construct("ClosingWindow");
  // Context object for the timer, so the queued quit is dropped if thisRun is destroyed.
  QObject thisRun;
  RunFrameworkInitialization([&] {
    window->Show();
    window->widget()->close();
    // Quitting on a later turn of the loop lets the window close first.
    QTimer::singleShot(0, &thisRun, [] { Application::Quit(5); });
  });
  EXPECT_EQ(RuntimeRun(), 5);
  // The window's Close fires and the loop goes on until the explicit quit.
  EXPECT_EQ(events, (std::vector<std::string>{"Open", "window Close", "Close"}));
}

TEST_F(ApplicationTest, ExitClosesTheRemainingWindowsAndReleasesTheAppObject) {
  auto window = std::make_shared<ClosingWindow>();
  window->Construct("ClosingWindow");
  std::weak_ptr<Window> weak = window;
  window.reset();
  std::weak_ptr<Application> weakApp = app;
  // After both resets, the runtime's own references are what still hold the window and the app
  // object.
  app.reset();
  EXPECT_EQ(RuntimeExit(6), 6);
  EXPECT_EQ(events, std::vector<std::string>{"window Close"});
  // Exit closes the window, forgets it by name and releases it, and it releases the app object
  // too.
  EXPECT_EQ(RuntimeGetImplicitWindow("ClosingWindow"), nullptr);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(getAppObject(), nullptr);
  EXPECT_TRUE(weakApp.expired());
}

TEST_F(ApplicationTest, UnhandledExceptionIsShown) {
  RuntimeUnhandledException(KeyNotFoundException());
  EXPECT_EQ(desktop->messages(),
            std::vector<std::string>{
                "An exception of class KeyNotFoundException was not handled: The key was not "
                "found."});
}
}  // namespace
