#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <memory>
#include <string>

#include "runtime/Desktop.h"
#include "runtime/Dispatch.h"
#include "runtime/FolderItem.h"
#include "runtime/Shell.h"
#include "runtime/Window.h"

namespace {
// The command that renames the pieces of a file, as the main window shows it before it runs it.
std::string renameCommand(const std::string& folder, const std::string& name) {
  return "for FILENAME in " + FolderItem(folder + "/" + name + "_split").ShellPath() +
         "/????; do case ${FILENAME##*/} in *[!abcdefghijklmnopqrstuvwxyz]*) continue;; esac; "
         "NEWNAME=\"$FILENAME\"" +
         ShellWord("-" + name + ".csv") +
         "; if [ -e \"$NEWNAME\" ]; then printf '%s already exists.\\n' \"$NEWNAME\"; exit 1; "
         "fi; mv -n \"$FILENAME\" \"$NEWNAME\" || exit 1; done";
}

std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += part;
  return text;
}

// The file's name without its extension: 120 characters with it.
const std::string name120 =
    "quarterly_customer_export_for_the_northern_region_all_branches_and_products_including_"
    "returns_2016_final_corrected_2";
// With "_split", a folder name of 255 bytes, the most a name can have.
const std::string name249 =
    repeated("annual_report_of_the_regional_office_", 6) + "2023_2024_all_figures_final";

struct MessageCase {
  const char* name;
  std::string text;
  int pointSize;  // of the application's font; 0 leaves it as it is
};

void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

// While the box is open: the box's window, the view that shows the text, and where each line of
// the text is laid out.
void expectEveryCharacterInView(const QDialog& box, const std::string& text) {
  const QRect screen = box.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(box.frameGeometry()))
      << "box " << box.frameGeometry().width() << "x" << box.frameGeometry().height();
  EXPECT_EQ(box.windowTitle(), QApplication::applicationName());
  EXPECT_TRUE(box.isModal());

  const auto* view = box.findChild<QTextEdit*>();
  ASSERT_NE(view, nullptr) << "the box shows its text in a view that wraps and scrolls";
  EXPECT_EQ(view->toPlainText().toStdString(), text);
  EXPECT_TRUE(box.rect().contains(QRect(view->mapTo(&box, QPoint()), view->size())));
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

  // Every line of every paragraph is as wide as the view at most, and all of them together are
  // the text: nothing is cut at the right edge. A long text is laid out a part at a time.
  const int height = static_cast<int>(view->document()->size().height());
  const int width = view->viewport()->width();
  int laidOut = 0;
  for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      EXPECT_LE(line.x() + line.naturalTextWidth(), width) << block.text().toStdString();
      laidOut += line.textLength();
    }
    laidOut += 1;  // the paragraph's end
  }
  EXPECT_EQ(laidOut, view->document()->characterCount());

  // What the view cannot hold, it scrolls to.
  EXPECT_GE(view->verticalScrollBar()->maximum() + view->viewport()->height(), height);
  EXPECT_EQ(view->verticalScrollBar()->isVisible(), height > view->viewport()->height());
}

class MessageBoxTest : public ::testing::TestWithParam<MessageCase> {};

// The real Qt box: opened, looked at from inside its own wait, then dismissed.
TEST_P(MessageBoxTest, ShowsEveryCharacterWithinTheScreen) {
  const MessageCase& c = GetParam();
  const QFont font = QApplication::font();
  if (c.pointSize) {
    QFont larger = font;
    larger.setPointSize(c.pointSize);
    QApplication::setFont(larger);
  }
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    expectEveryCharacterInView(*box, c.text);
    box->accept();
  });

  makeQtDesktop()->ShowMessage(c.text);
  QApplication::setFont(font);

  EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageBoxTest,
    ::testing::Values(
        MessageCase{"Short", "Done.", 0},
        MessageCase{"RenameCommand", renameCommand("/home/someone/Documents", name120), 0},
        MessageCase{"FolderOf255Bytes",
                    "Sub-files already exist. Please delete or rename the existing " + name249 +
                        "_split folder.",
                    0},
        MessageCase{"ManyWords",
                    "The file could not be split completely. The sub-files written so far are in "
                    "/home/someone/Documents/" +
                        name120 + "_split.\n\n" +
                        repeated("split: write error: No space left on device ", 12),
                    0},
        MessageCase{"ThousandsOfLines",
                    "The file was split, but not every sub-file could be renamed.\n\n" +
                        repeated("/home/someone/Documents/list_split/aaaa-list.txt already "
                                 "exists.\n",
                                 3000),
                    0},
        MessageCase{"LargeFont", renameCommand("/home/someone/Documents", name120), 40}),
    [](const auto& info) { return std::string(info.param.name); });

// Shown and, as the window system has it, active.
std::shared_ptr<Window> shownWindow(std::string_view className) {
  auto window = std::make_shared<Window>();
  window->Construct(className);
  window->Show();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window->widget()));
  return window;
}

// A window that is minimized is out of sight: a box that belonged to it would be too, and some
// window managers hide a minimized window's dialogs with it.
TEST(MessageBoxOwner, IsNoMinimizedWindow) {
  const auto main = shownWindow("BoxOwnerMain.BoxOwnerMain");
  const auto other = shownWindow("BoxOwnerOther.BoxOwnerOther");
  other->widget()->showMinimized();
  QWidget* owner = nullptr;
  QTimer::singleShot(0, [&] {
    auto* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    owner = box->parentWidget();
    box->close();
  });

  makeQtDesktop()->ShowMessage("A message.");
  other->Close();
  main->Close();

  EXPECT_EQ(owner, main->widget());
}

// A handler that runs while the box waits closes the box's window and lets go of it: the window,
// whose child the box is, stays until the box has been dismissed.
TEST(MessageBoxOwner, OutlivesItsWindowClosedMeanwhile) {
  auto window = shownWindow("BoxOwnerClosed.BoxOwnerClosed");
  const std::weak_ptr<Window> watched = window;
  QTimer::singleShot(0, [&] {
    RuntimeDispatch([&] {
      window->Close();
      window.reset();
    });
    // After the runtime has let go of the closed window.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr) << "the box went with its window";
      box->accept();
    });
  });

  makeQtDesktop()->ShowMessage("A message.");

  EXPECT_TRUE(watched.expired()) << "the window outlived the box";
}

// The box leaves its window's widgets as they were, Qt's own, drawn into the window: a box whose
// window were made native (QWidget::winId) would turn the menu bar and the content into windows of
// the window system's, for the rest of the run.
TEST(MessageBoxOwner, LeavesItsWindowsWidgetsOutOfTheWindowSystem) {
  const auto window = shownWindow("BoxOwnerWidgets.BoxOwnerWidgets");
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->parentWidget(), window->widget());
    seen = true;
    box->close();
  });

  makeQtDesktop()->ShowMessage("A message.");

  EXPECT_TRUE(seen);
  int widgets = 0;
  for (const QWidget* widget : window->widget()->findChildren<QWidget*>()) {
    if (widget->isWindow())
      continue;
    ++widgets;
    EXPECT_FALSE(widget->testAttribute(Qt::WA_NativeWindow))
        << widget->metaObject()->className() << " is a native window";
  }
  EXPECT_GT(widgets, 0);
  window->Close();
}
}  // namespace
