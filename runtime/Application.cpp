#include "runtime/Application.h"

#include <QApplication>
#include <QTimer>
#include <vector>

#include "runtime/Desktop.h"
#include "runtime/Dispatch.h"
#include "runtime/RunningGroups.h"
#include "runtime/RuntimeBusy.h"
#include "runtime/RuntimeException.h"
#include "runtime/Window.h"

namespace {
struct RuntimeState {
  std::unique_ptr<QApplication> ownApplication;  // when RuntimeInit made it
  std::shared_ptr<Application> app;
  std::vector<std::function<void()>> callbacks;
  bool running = false;        // inside RuntimeRun's event loop
  bool quitRequested = false;  // during this run
  int status = 0;
};
// Never destroyed: when the process ends without RuntimeExit (Qt calls exit() when the display
// connection breaks), the Qt application is left to the operating system rather than torn down
// after Qt's own statics have gone.
RuntimeState& state() {
  static auto* runtime = new RuntimeState;
  return *runtime;
}

void runCallbacks() {
  auto& runtime = state();
  while (!runtime.callbacks.empty() && !runtime.quitRequested) {
    auto callback = std::move(runtime.callbacks.front());
    runtime.callbacks.erase(runtime.callbacks.begin());
    RuntimeDispatch(callback);
  }
}

void runStartUp() {
  if (auto app = state().app)
    RuntimeDispatch([&app] { app->Event_Open(); });
  runCallbacks();
}
}  // namespace

std::string Application::ShortVersion() const {
  return QCoreApplication::applicationVersion().toStdString();
}

void Application::Quit(int status) {
  auto& runtime = state();
  // Outside the event loop there is nothing to end; QCoreApplication::exit would instead make
  // every later nested event loop return at once.
  if (!runtime.running)
    return;
  runtime.quitRequested = true;
  runtime.status = status;
  // Ending the loop inside a handler would end every nested wait with it (a command's, a message
  // box's): the handler would go on with work that has not finished. It ends once they are done.
  RuntimeBusy::WhenIdle([] {
    if (state().running)
      QCoreApplication::exit(state().status);
  });
}

void RuntimeInit(int& argc, char** argv, const std::string& displayName,
                 const std::string& shortVersion) {
  auto& runtime = state();
  // Before Qt starts threads or programs of its own.
  PrepareForCommands();
  if (!QApplication::instance())
    runtime.ownApplication = std::make_unique<QApplication>(argc, argv);
  // The name only, not Qt's display name: Qt would append that to every window title.
  QCoreApplication::setApplicationName(QString::fromStdString(displayName));
  QCoreApplication::setApplicationVersion(QString::fromStdString(shortVersion));
  // Quitting is explicit: the main window's Close handler and the Quit item quit.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

void RuntimeRegisterAppObject(std::shared_ptr<Application> app) {
  state().app = std::move(app);
}

std::shared_ptr<Application> getAppObject() {
  return state().app;
}

void RunFrameworkInitialization(std::function<void()> callback) {
  auto& runtime = state();
  runtime.callbacks.push_back(std::move(callback));
  if (runtime.running)
    QTimer::singleShot(0, runCallbacks);
}

int RuntimeRun() {
  if (!QCoreApplication::instance())
    throw RuntimeException("The runtime has not been initialised.");
  auto& runtime = state();
  runtime.running = true;
  runtime.quitRequested = false;
  runtime.status = 0;
  QTimer::singleShot(0, runStartUp);
  const int status = QApplication::exec();
  runtime.running = false;
  if (auto app = runtime.app)
    RuntimeDispatch([&app] { app->Event_Close(); });
  return runtime.quitRequested ? runtime.status : status;
}

int RuntimeExit(int status) {
  auto& runtime = state();
  RuntimeCloseWindows();
  runtime.app.reset();
  runtime.callbacks.clear();
  runtime.ownApplication.reset();
  return status;
}

void RuntimeUnhandledException(const std::exception& exception) {
  RuntimeMsgBox(RuntimeExceptionText(exception));
}
