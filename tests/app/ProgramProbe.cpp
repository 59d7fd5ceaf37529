// The whole program with one extra step once its main window is up, for tests that watch a
// process from outside: how it ends, and what the window system shows.
//   program_probe titles          prints each window's title as the window system has it
//   program_probe exit-in-loop    ends the process from inside the event loop with exit(1), as Qt
//                                 does when the display connection breaks
//   program_probe skip-exit-list  quits, then leaves main without the exit list
//   program_probe wait            prints "shown" and runs until the display goes away
//   program_probe quit            quits, as the user would
//   program_probe split FILE DIR  picks FILE and splits it into DIR, answering the dialogs itself;
//                                 prints step 1's text, each message and the result
//   program_probe owners FILE DIR picks FILE and DIR in the real dialogs (DIR already holds the
//                                 folder for FILE's sub-files), then shows boxes with each window
//                                 in front in turn and with the program in the background; prints
//                                 for each dialog and box the window of ours that the window
//                                 system has it belong to, and whether its frame is centred on
//                                 that window's frame
//   program_probe native          prints the main window's child windows as the X server has
//                                 them: at first, then after a box, the open-file dialog and the
//                                 folder dialog
//   program_probe copy WHERE TEXT [FROM LENGTH]
//                                 shows TEXT in a box, selects LENGTH characters from FROM in it
//                                 when given, presses Control-C with the focus WHERE ("ok", after
//                                 Control-A, or "text", after a click into it), prints "copied"
//                                 and keeps the box until a line comes on standard input
//   program_probe paste           prints the text on the X clipboard as another program gets it,
//                                 without starting the program

#include <poll.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/StartUp.h"
#include "infowindows/HelpAbout.h"
#include "infowindows/ReviewUs.h"
#include "mainwindow/Window1.h"
#include "runtime/Application.h"
#include "runtime/Controls.h"
#include "runtime/Desktop.h"
#include "runtime/FolderItem.h"
#include "runtime/RuntimeException.h"

namespace {
template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
  return {reply, &std::free};
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  const auto reply = owned(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window's X window; none while it has none. Asking QWidget::winId() would make a window
// that has none a native one, and with it every widget of its parent.
xcb_window_t xWindow(const QWidget& window) {
  return static_cast<xcb_window_t>(window.internalWinId());
}

// _NET_WM_NAME: the title that window managers show.
std::string windowSystemTitle(const QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11)
    return "(not on X11)";
  xcb_connection_t* connection = x11->connection();
  const auto cookie =
      xcb_get_property(connection, 0, xWindow(window), atom(connection, "_NET_WM_NAME"),
                       atom(connection, "UTF8_STRING"), 0, 1024);
  const auto reply = owned(xcb_get_property_reply(connection, cookie, nullptr));
  if (!reply)
    return "(no reply)";
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

xcb_connection_t* xConnection() {
  return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// WM_TRANSIENT_FOR: the window that window managers keep a dialog with.
xcb_window_t transientFor(xcb_window_t window) {
  xcb_connection_t* connection = xConnection();
  const auto reply = owned(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
      nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t))
    return XCB_NONE;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// Where the X server has the window, on the screen.
QRect screenGeometry(xcb_window_t window) {
  xcb_connection_t* connection = xConnection();
  const auto geometry =
      owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry)
    return {};
  const auto origin = owned(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
  if (!origin)
    return {};
  return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

// The window that the user sees for a window of ours: the frame that a window manager put it in,
// the ancestor just below the root; without one, the window itself.
xcb_window_t frameOf(xcb_window_t window) {
  xcb_connection_t* connection = xConnection();
  for (;;) {
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree || tree->parent == tree->root || tree->parent == XCB_NONE)
      return window;
    window = tree->parent;
  }
}

std::string nameOf(xcb_window_t window) {
  if (window == XCB_NONE)
    return "no window";
  if (window == xWindow(*Window1::instance()->widget()))
    return "main window";
  if (const auto about = RuntimeGetImplicitWindow("HelpAbout.HelpAbout"))
    if (window == xWindow(*about->widget()))
      return "About window";
  return "no window of ours";
}

// Prints the window of ours that the dialog belongs to, and whether the dialog is centred on it as
// the eye sees them: the dialog's frame on the window's frame, to a pixel or two of rounding.
void printOwner(const char* what, const QWidget& dialog) {
  const xcb_window_t owner = transientFor(xWindow(dialog));
  const QPoint offset =
      screenGeometry(frameOf(xWindow(dialog))).center() - screenGeometry(frameOf(owner)).center();
  std::cout << what << '\t' << nameOf(owner) << '\t';
  if (std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2)
    std::cout << "centred on it";
  else
    std::cout << "off its centre by " << offset.x() << "," << offset.y();
  std::cout << std::endl;
}

// What to do with each modal window that comes up, in order, once it is on the screen.
std::deque<std::function<void(QWidget&)>> answers;

void answerModals() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [last = QPointer<QWidget>()]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (answers.empty() || !modal || modal == last || !modal->windowHandle() ||
        !modal->windowHandle()->isExposed())
      return;
    last = modal;
    const auto answer = std::move(answers.front());
    answers.pop_front();
    answer(*modal);
  });
  timer->start(10);
}

std::function<void(QWidget&)> printedAndClosed(const char* what) {
  return [what](QWidget& modal) {
    printOwner(what, modal);
    modal.close();
  };
}

// Types the path into the dialog's name field, as the user would, and accepts it.
std::function<void(QWidget&)> printedAndChosen(const char* what, const std::string& path) {
  return [what, path](QWidget& modal) {
    printOwner(what, modal);
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    if (!dialog)
      return;
    if (dialog->fileMode() == QFileDialog::Directory)
      dialog->setDirectory(QString::fromStdString(path));
    else if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
      name->setText(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

bool waitUntil(const std::function<bool()>& condition) {
  const QDeadlineTimer deadline(30000);  // a hang guard only
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

bool active(const Window& window) {
  return waitUntil([&window] { return QApplication::activeWindow() == window.widget(); });
}

// On the screen, where a window manager has framed and placed it: the user sees it before using it.
bool exposed(const Window& window) {
  return waitUntil([&window] {
    const QWindow* handle = window.widget()->windowHandle();
    return handle && handle->isExposed();
  });
}

// Another program with a window of its own, on a connection of its own: once the window is on the
// screen it takes the keyboard, and a window manager leaves it that as it would a click into it.
class OtherProgram {
 public:
  OtherProgram() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_))
      return;
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen.root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_EVENT_MASK,
                      &events);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
  }
  ~OtherProgram() { xcb_disconnect(connection_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // Waits until the window is on the screen (a window manager maps it in a frame of its own), then
  // gives it the keyboard; false when it never came.
  bool takeKeyboard() {
    const QDeadlineTimer deadline(30000);  // a hang guard only
    bool mapped = false;
    while (!mapped && !deadline.hasExpired() && !xcb_connection_has_error(connection_)) {
      pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&readable, 1, static_cast<int>(deadline.remainingTime()));
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        mapped = mapped || (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(event);
      }
    }
    if (!mapped)
      return false;
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    return true;
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t window_ = XCB_NONE;
};

// Puts the window's frame in the middle of the screen, as the user may move it, and waits until
// both the X server and Qt have it there. A window at the screen's edge, where Qt puts it on a bare
// X server, pushes a dialog wider than itself aside.
bool movedToTheMiddle(const Window& window) {
  QWidget& widget = *window.widget();
  const QPoint middle = widget.screen()->availableGeometry().center();
  QRect frame = widget.frameGeometry();
  frame.moveCenter(middle);
  widget.move(frame.topLeft());
  const auto near = [](QPoint offset) { return offset.manhattanLength() <= 2; };
  return waitUntil([&] {
    return near(screenGeometry(frameOf(xWindow(widget))).center() - middle) &&
           near(widget.frameGeometry().center() - middle);
  });
}

// Each step waits for the window system to have done what the one before asked, as a user would
// see it before going on.
void owners(const std::string& file, const std::string& folder) {
  answerModals();
  const auto main = Window1::instance();
  if (!exposed(*main) || !movedToTheMiddle(*main))
    std::cout << "the main window never came to the middle of the screen" << std::endl;
  answers.push_back(printedAndChosen("open-file dialog", file));
  main->PushButton1_Action(nonNil(main->PushButton1()));
  answers.push_back(printedAndChosen("folder dialog", folder));
  answers.push_back(printedAndClosed("box after the folder dialog"));
  main->PushButton3_Action(nonNil(main->PushButton3()));

  const auto about = HelpAbout::instance();
  about->Show();
  if (!active(*about))
    std::cout << "the About window never became active" << std::endl;
  answers.push_back(printedAndClosed("box with the About window in front"));
  RuntimeMsgBox("A message.");
  about->Hide();
  answers.push_back(printedAndClosed("box once the About window is hidden"));
  RuntimeMsgBox("A message.");
  about->Show();
  if (!active(*about))
    std::cout << "the About window never became active" << std::endl;
  // As the window manager does when the user clicks the main window.
  main->widget()->raise();
  main->widget()->activateWindow();
  if (!active(*main))
    std::cout << "the main window never became active" << std::endl;
  answers.push_back(printedAndClosed("box with the main window clicked"));
  RuntimeMsgBox("A message.");

  OtherProgram other;
  if (!other.takeKeyboard() || !waitUntil([] { return !QApplication::activeWindow(); }))
    std::cout << "the program stayed active" << std::endl;
  answers.push_back(printedAndClosed("box in the background"));
  RuntimeMsgBox("A message.");
}

// How many child windows the main window has in the X server's tree: none while its widgets stay
// Qt's own, drawn into it, as they are meant to.
void printChildWindows(const char* when) {
  xcb_connection_t* connection = xConnection();
  const auto tree = owned(xcb_query_tree_reply(
      connection, xcb_query_tree(connection, xWindow(*Window1::instance()->widget())), nullptr));
  std::cout << when << '\t';
  if (!tree) {
    std::cout << "(no reply)" << std::endl;
    return;
  }
  const int count = xcb_query_tree_children_length(tree.get());
  if (count == 0)
    std::cout << "no child windows";
  else
    std::cout << count << " child windows";
  std::cout << std::endl;
}

void nativeChildren() {
  answerModals();
  const auto main = Window1::instance();
  if (!exposed(*main))
    std::cout << "the main window never came on the screen" << std::endl;
  const auto dismissed = [](QWidget& modal) { modal.close(); };
  printChildWindows("at first");
  answers.push_back(dismissed);
  RuntimeMsgBox("A message.");
  printChildWindows("after a box");
  answers.push_back(dismissed);
  Desktop::Current().ChooseFileToOpen({{"Text", {".txt"}}});
  printChildWindows("after the open-file dialog");
  answers.push_back(dismissed);
  Desktop::Current().ChooseFolder({"Choose", "Select a folder", "Where to?", nullptr});
  printChildWindows("after the folder dialog");
}

void copy(const std::string& where, const std::string& text, int from, int length) {
  answerModals();
  answers.push_back([=](QWidget& box) {
    auto* view = box.findChild<QTextEdit*>();
    if (where == "text")
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    if (length > 0) {
      // As a drag of the mouse over the text would.
      QTextCursor selection(view->document());
      selection.setPosition(from);
      selection.setPosition(from + length, QTextCursor::KeepAnchor);
      view->setTextCursor(selection);
    } else if (where == "ok") {
      QTest::keyClick(box.focusWidget(), Qt::Key_A, Qt::ControlModifier);
    }
    QTest::keyClick(box.focusWidget(), Qt::Key_C, Qt::ControlModifier);
    std::cout << "copied" << std::endl;
    auto* input = new QSocketNotifier(0, QSocketNotifier::Read, &box);
    QObject::connect(input, &QSocketNotifier::activated, &box, &QWidget::close);
  });
  RuntimeMsgBox(text);
}

void printTitle(const char* what, const QWidget& window) {
  std::cout << what << '\t' << windowSystemTitle(window) << std::endl;
}

// Prints the title of the modal window that opens next, then closes it.
void printNextModal(const char* what) {
  QTimer::singleShot(0, [what] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      printTitle(what, *modal);
      modal->close();
    }
  });
}

// Answers the dialogs with what the test named, and prints each message.
class ProbeDesktop : public Desktop {
 public:
  ProbeDesktop(std::string file, std::string folder)
      : file_(std::move(file)), folder_(std::move(folder)) {}
  void ShowMessage(const std::string& text) override {
    std::cout << "message\t" << text << std::endl;
  }
  std::shared_ptr<FolderItem> ChooseFileToOpen(const std::vector<FileFilter>&) override {
    return std::make_shared<FolderItem>(file_);
  }
  std::shared_ptr<FolderItem> ChooseFolder(const FolderDialogRequest&) override {
    return std::make_shared<FolderItem>(folder_);
  }
  void OpenURL(const std::string&) override {}

 private:
  std::string file_, folder_;
};

void split(const std::string& file, const std::string& folder) {
  Desktop::Install(std::make_unique<ProbeDesktop>(file, folder));
  const auto main = Window1::instance();
  main->PushButton1_Action(nonNil(main->PushButton1()));
  std::cout << "step 1\t" << nonNil(main->step1text()).Text() << std::endl;
  main->PushButton3_Action(nonNil(main->PushButton3()));
  std::cout << "result\t" << nonNil(main->result_text()).Text() << std::endl;
}

void printTitles() {
  const auto main = Window1::instance();
  printTitle("main window", *main->widget());
  const auto about = HelpAbout::instance();
  about->Show();
  printTitle("About window", *about->widget());
  const auto review = ReviewUs::instance();
  review->Show();
  printTitle("review window", *review->widget());
  printNextModal("message box");
  RuntimeMsgBox("A message.");
  printNextModal("folder dialog");
  main->PushButton3_Action(nonNil(main->PushButton3()));
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  const auto argument = [arguments](size_t i) { return i < arguments.size() ? arguments[i] : ""; };
  const std::string mode = argument(1);
  const std::string file = argument(2), folder = argument(3);
  if (mode == "paste") {
    QApplication application(argc, argv);
    std::cout << QGuiApplication::clipboard()->text().toStdString() << std::flush;
    return 0;
  }
  RuntimeInit(argc, argv, appDisplayName, "1.0.0");
  // Runs after the application's Open event, which shows the main window.
  RunFrameworkInitialization([mode, file, folder, argument] {
    if (mode == "titles") {
      printTitles();
    } else if (mode == "split") {
      split(file, folder);
    } else if (mode == "owners") {
      owners(file, folder);
    } else if (mode == "native") {
      nativeChildren();
    } else if (mode == "copy") {
      copy(argument(2), argument(3), std::atoi(argument(4).c_str()),
           std::atoi(argument(5).c_str()));
    } else if (mode == "exit-in-loop") {
      std::exit(1);
    } else if (mode == "wait") {
      std::cout << "shown" << std::endl;
      return;
    }
    Application::Quit(0);
  });
  if (mode == "skip-exit-list")
    return startUpSequence();
  return runProgram(startUpSequence);
}
