// The whole program with one extra step once its main window is up, for tests that watch a
// process from outside: how it ends, and what the window system shows.
//   program_probe titles          prints each window's title as the window system has it
//   program_probe exit-in-loop    ends the process from inside the event loop with exit(1), as Qt
//                                 does when the display connection breaks
//   program_probe skip-exit-list  quits, then leaves main without the exit list
//   program_probe wait            prints "shown" and runs until the display goes away
//   program_probe quit            quits, as the user would
//   program_probe split FILE DIR  picks FILE and splits it into DIR, answering the dialogs itself

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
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
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// _NET_WM_NAME: the title that window managers show.
std::string windowSystemTitle(const QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11)
    return "(not on X11)";
  xcb_connection_t* connection = x11->connection();
  const auto cookie =
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()),
                       atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"), 0, 1024);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (!reply)
    return "(no reply)";
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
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
  main->PushButton3_Action(nonNil(main->PushButton3()));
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
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string file = argc > 2 ? argv[2] : "", folder = argc > 3 ? argv[3] : "";
  RuntimeInit(argc, argv, appDisplayName, "1.0.0");
  // Runs after the application's Open event, which shows the main window.
  RunFrameworkInitialization([mode, file, folder] {
    if (mode == "titles") {
      printTitles();
    } else if (mode == "split") {
      split(file, folder);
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
