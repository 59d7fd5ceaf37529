#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Desktop.h"
#include "runtime/MenuItem.h"
#include "runtime/RuntimeException.h"
#include "tests/mainwindow/MainRoadTest.h"
#include "tests/support/CloseRequests.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/SlowSplit.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

std::string successText(const std::string& target) {
  return "File successfully split. check the " + target + " folder in the folder you selected.";
}

// What the window showed when it was hidden: the work was done before the window went.
class HideWatcher : public QObject {
 public:
  HideWatcher(Window1& window) : window_(window) { window.widget()->installEventFilter(this); }
  ~HideWatcher() override { window_.widget()->removeEventFilter(this); }
  std::vector<std::string> seen;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide)
      seen.push_back(window_.result_text()->Text() +
                     (window_.ProgressWheel1()->Visible() ? " (wheel)" : ""));
    return false;
  }

 private:
  Window1& window_;
};

class RequestWhileSplitting : public MainRoadTest,
                              public ::testing::WithParamInterface<CloseRequest> {};

// The press comes from the event loop, as a click does; the request comes while split runs.
// The pieces are all written and renamed, the success text stands, and only then does the
// window close or the application quit.
TEST_P(RequestWhileSplitting, WaitsForThePiecesAndTheSuccessText) {
  const fs::path out = folder("out");
  choose(source("big list.csv", numberedLines(1, 9)));
  window->lines_slider()->Value(2);
  SlowSplit split(home.work());
  window->Show();
  // Active, as a window is that the user presses a key in.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
  HideWatcher watcher(*window);
  std::string whenRequested;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      whenRequested = window->result_text()->Text();
      GetParam().post(*window, nonNil(window->FileQuit()));
      split.letGo();
    });
    splitInto(out);
  });

  EXPECT_EQ(runUntilQuit(), 0);

  EXPECT_EQ(whenRequested, "Working...");
  const fs::path target = out / "big-list_split";
  ASSERT_EQ(namesIn(target), (Strings{"aaaa-big-list.csv", "aaab-big-list.csv", "aaac-big-list.csv",
                                      "aaad-big-list.csv", "aaae-big-list.csv"}));
  EXPECT_EQ(contentsIn(target).back(), numberedLines(9, 9));
  EXPECT_EQ(window->result_text()->Text(), successText("big-list_split"));
  EXPECT_EQ(desktop->messages().size(), 2u);
  if (GetParam().closesTheWindow)
    EXPECT_EQ(watcher.seen, Strings{successText("big-list_split")});
  else
    EXPECT_TRUE(watcher.seen.empty());
  EXPECT_EQ(window->Visible(), !GetParam().closesTheWindow);
  EXPECT_FALSE(groupRuns(split.group()));
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestWhileSplitting,
                         ::testing::Values(windowSystemClose, quitItem, quitShortcut));

// Real message boxes for this test, the rest scripted.
class BoxDesktop : public Desktop {
 public:
  explicit BoxDesktop(ScriptedDesktop& script) : script_(script) {}
  void ShowMessage(const std::string& text) override {
    script_.ShowMessage(text);
    qt_->ShowMessage(text);
  }
  std::shared_ptr<FolderItem> ChooseFileToOpen(const std::vector<FileFilter>& filters) override {
    return script_.ChooseFileToOpen(filters);
  }
  std::shared_ptr<FolderItem> ChooseFolder(const FolderDialogRequest& request) override {
    return script_.ChooseFolder(request);
  }
  void OpenURL(const std::string& url) override { script_.OpenURL(url); }

 private:
  ScriptedDesktop& script_;
  std::unique_ptr<Desktop> qt_ = makeQtDesktop();
};

class RequestWhileABoxIsOpen : public MainRoadTest,
                               public ::testing::WithParamInterface<CloseRequest> {};

// The request comes while the box that shows the rename command is open. The box stays until
// it is dismissed, the rename and the second box follow, and then the request is carried out.
TEST_P(RequestWhileABoxIsOpen, WaitsUntilTheHandlerIsDone) {
  const fs::path out = folder("out");
  choose(source("list.txt", numberedLines(1, 4)));
  window->lines_slider()->Value(2);
  auto previous = Desktop::Install(std::make_unique<BoxDesktop>(*desktop));
  window->Show();
  HideWatcher watcher(*window);

  // Looks at the open box now and then: the first one gets the request, and each is dismissed
  // only when it is seen again, so a box that the request ended would not be seen twice.
  Strings boxes;
  bool requested = false;
  QDialog* last = nullptr;
  QTimer looker;
  QObject::connect(&looker, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
      return;
    if (box != last) {
      last = box;
      if (!requested) {
        requested = true;
        GetParam().post(*window, nonNil(window->FileQuit()));
      }
      return;
    }
    boxes.push_back(box->findChild<QTextEdit*>()->toPlainText().toStdString());
    box->accept();
  });
  looker.start(10);
  QTimer::singleShot(0, [&] { splitInto(out); });

  EXPECT_EQ(runUntilQuit(), 0);
  Desktop::Install(std::move(previous));

  const fs::path target = out / "list_split";
  ASSERT_EQ(desktop->messages().size(), 2u);
  EXPECT_EQ(boxes, desktop->messages());
  EXPECT_EQ(namesIn(target), (Strings{"aaaa-list.txt", "aaab-list.txt"}));
  EXPECT_EQ(window->result_text()->Text(), successText("list_split"));
  if (GetParam().closesTheWindow) {
    EXPECT_EQ(watcher.seen, Strings{successText("list_split")});
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestWhileABoxIsOpen,
                         ::testing::Values(applicationQuit, windowSystemClose));

using NotUtf8 = MainRoadTest;

// Folder and file names that are not UTF-8 (here Latin-1) go to the tools as they are: the count
// and the pieces are the file's own, and look-alike folders whose names spell the same bytes as
// replacement characters are left alone.
TEST_F(NotUtf8, NamesReachTheToolsUnchanged) {
  const std::string replacement = "\xEF\xBF\xBD";
  const fs::path in = folder("in\xE9");
  const fs::path out = folder("out\xE9");
  writeFile(in / "caf\xE9 list.csv", numberedLines(1, 5));
  const fs::path lookalikeIn = folder("in" + replacement);
  writeFile(lookalikeIn / ("caf" + replacement + " list.csv"), numberedLines(1, 9));
  const fs::path lookalikeTarget =
      folder("out" + replacement + "/caf" + replacement + "-list_split");

  choose(in / "caf\xE9 list.csv");
  ASSERT_EQ(window->step1text()->Text(), "The file is *caf\xE9 list.csv* 5 lines.");
  window->lines_slider()->Value(2);
  splitInto(out);

  const fs::path target = out / "caf\xE9-list_split";
  EXPECT_EQ(namesIn(target),
            (Strings{"aaaa-caf\xE9-list.csv", "aaab-caf\xE9-list.csv", "aaac-caf\xE9-list.csv"}));
  EXPECT_EQ(contentsIn(target),
            (Strings{numberedLines(1, 2), numberedLines(3, 4), numberedLines(5, 5)}));
  EXPECT_EQ(window->result_text()->Text(), successText("caf\xE9-list_split"));
  EXPECT_TRUE(fs::is_empty(lookalikeTarget));
  EXPECT_EQ(storedOutputFolder(), out.string());
}
}  // namespace
