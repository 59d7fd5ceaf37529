#include "runtime/Shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <optional>

#include "runtime/CommandProcess.h"
#include "runtime/RuntimeBusy.h"

namespace {
constexpr int oneFrameMilliseconds = 16;

// Eats the user's input while a command runs: a click that arrives meanwhile is dropped, not
// queued, so it cannot start the same work again once the command has finished. The Quit
// shortcut alone is kept, as the title bar's close is: a quit request, carried out by its item
// once the work is done (the runtime marks a Quit item's action with Qt's QuitRole); pressed
// again meanwhile, it is the same request.
class InputBlocker : public QObject {
 public:
  InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Shortcut:
        if (auto* action = qobject_cast<QAction*>(watched);
            action && action->menuRole() == QAction::QuitRole)
          keepQuit(action);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      default:
        return false;
    }
  }

 private:
  static void keepQuit(QAction* action) {
    static bool kept = false;
    if (kept)
      return;
    kept = true;
    RuntimeBusy::WhenIdle([action = QPointer<QAction>(action)] {
      kept = false;
      if (action)
        action->trigger();
    });
  }
};

// Waits, with the windows painting and timers running, until the command has ended. The wait is
// not a QEventLoop of its own: such a loop ends early when anything exits the application's loop,
// and the command must always be waited for.
void waitFor(CommandProcess& process) {
  bool ended = false;
  QTimer again;
  again.setSingleShot(true);
  const auto check = [&] {
    ended = process.Ended();
    if (ended)
      return;
    if (const int wait = process.CheckAgainIn(); wait >= 0)
      again.start(wait);
  };
  QObject::connect(&again, &QTimer::timeout, check);
  std::optional<QSocketNotifier> shellEnded;
  if (process.ShellEndedDescriptor() >= 0) {
    shellEnded.emplace(process.ShellEndedDescriptor(), QSocketNotifier::Read);
    QObject::connect(&*shellEnded, &QSocketNotifier::activated, check);
  }

  QSocketNotifier readable(process.OutputDescriptor(), QSocketNotifier::Read);
  QObject::connect(&readable, &QSocketNotifier::activated, [&] {
    if (!process.Read())
      readable.setEnabled(false);
  });
  std::optional<QSocketNotifier> errorsReadable;
  if (process.ErrorDescriptor() >= 0) {
    errorsReadable.emplace(process.ErrorDescriptor(), QSocketNotifier::Read);
    QObject::connect(&*errorsReadable, &QSocketNotifier::activated, [&] {
      if (!process.ReadErrors())
        errorsReadable->setEnabled(false);
    });
  }
  check();
  while (!ended)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
}  // namespace

void Shell::Execute(const std::string& command) {
  // Close and quit requests wait for the command, also when no handler runs it.
  RuntimeBusy busy;
  InputBlocker blocker;
  errorOutput_.clear();

  CommandProcess process(command, errorsApart_);
  if (!process.Started()) {
    result_ = process.StartFailure();
    errorCode_ = -1;
    return;
  }
  // A command that ends within a frame is waited for outside the event loop: nothing painted
  // meanwhile could be seen, and the painting would only hold the tool up, as the two share a
  // processor. Input that comes in that time is handled after the work, as input is that comes
  // during a handler's own work.
  if (!process.EndsWithin(oneFrameMilliseconds))
    waitFor(process);
  result_ = process.Output();
  errorOutput_ = process.Errors();
  errorCode_ = process.ErrorCode();
}

std::string ShellWord(std::string_view text) {
  std::string word = "'";
  for (char c : text) {
    if (c == '\'')
      word += "'\\''";
    else
      word += c;
  }
  word += '\'';
  return word;
}
