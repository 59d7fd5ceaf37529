#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/Dispatch.h"
#include "runtime/MenuItem.h"
#include "runtime/Shell.h"
#include "runtime/Text.h"
#include "runtime/Window.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {
Strings events;

class LoggingApp : public Application {
 public:
  void Event_Close() override { events.push_back("app Close"); }
};

// Closing it quits, as the main window's does.
class QuittingWindow : public Window {
 protected:
  void Event_Close() override {
    events.push_back("window Close");
    Application::Quit(0);
  }
};

struct Request {
  const char* name;
  std::function<void(Window& window, QuitMenuItem& quitItem)> post;
  bool closesTheWindow;
};

void PrintTo(const Request& request, std::ostream* os) {
  *os << request.name;
}

class RequestDuringACommand : public ::testing::TestWithParam<Request> {
 protected:
  void SetUp() override {
    events.clear();
    RuntimeRegisterAppObject(std::make_shared<LoggingApp>());
    window->Construct("QuittingWindow");
    window->Show();
  }
  void TearDown() override {
    window->Close();
    RuntimeRegisterAppObject(nullptr);
  }

  TempHome home;
  ScopedScriptedDesktop desktop;
  std::shared_ptr<QuittingWindow> window = std::make_shared<QuittingWindow>();
  std::shared_ptr<QuitMenuItem> quitItem = std::make_shared<QuitMenuItem>();
};

// A handler runs a command that waits for the test's go; a timer inside the wait posts the
// request and then gives the go. The command ends with its own status, the handler runs to its
// end with every later wait intact, and only then is the request carried out.
TEST_P(RequestDuringACommand, IsCarriedOutAfterTheHandler) {
  const std::string go = (home.work() / "go").string();
  std::string printed, second;
  bool laterWaitRan = false;
  QTimer::singleShot(0, [&] {
    RuntimeDispatch([&] {
      QTimer::singleShot(0, [&] {
        GetParam().post(*window, *quitItem);
        events.push_back("requested");
        writeFile(go, "");
      });
      Shell shell;
      shell.Execute("echo $$; while [ ! -e " + ShellWord(go) + " ]; do sleep 0.01; done; exit 3");
      events.push_back("command ended " + str(shell.ErrorCode()));
      printed = shell.Result();

      shell.Execute("sleep 0.05; echo second");
      second = shell.Result();
      QEventLoop probe;  // as a message box waits
      QTimer::singleShot(0, &probe, [&] {
        laterWaitRan = true;
        probe.quit();
      });
      probe.exec();
      events.push_back(window->Visible() ? "handler ends, window open"
                                         : "handler ends, window closed");
    });
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { Application::Quit(99); });
  watchdog.start(30000);

  EXPECT_EQ(RuntimeRun(), 0);

  Strings expected = {"requested", "command ended 3", "handler ends, window open"};
  if (GetParam().closesTheWindow)
    expected.push_back("window Close");
  expected.push_back("app Close");
  EXPECT_EQ(events, expected);
  EXPECT_EQ(second, "second\n");
  EXPECT_TRUE(laterWaitRan);
  EXPECT_EQ(window->Visible(), !GetParam().closesTheWindow);
  const int group = std::stoi(printed);
  EXPECT_FALSE(groupRuns(group));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestDuringACommand,
    ::testing::Values(
        // As the window system sends it: through the platform window, not the widget.
        Request{"WindowSystemClose",
                [](Window& window, QuitMenuItem&) { window.widget()->windowHandle()->close(); },
                true},
        Request{"QuitItem", [](Window&, QuitMenuItem& item) { item.action()->trigger(); }, false},
        Request{"ApplicationQuit", [](Window&, QuitMenuItem&) { Application::Quit(0); }, false}));

}  // namespace
