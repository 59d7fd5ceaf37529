#include "runtime/Shell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

#include "runtime/CommandProcess.h"
#include "runtime/RuntimeBusy.h"

namespace {
// Eats the user's input while a command runs: a click that arrives meanwhile is dropped, not
// queued, so it cannot start the same work again once the command has finished.
class InputBlocker : public QObject {
 public:
  InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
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
};
}  // namespace

// Waits, with the windows painting and timers running, until the command and every process of
// its group have ended. The wait is not a QEventLoop of its own: such a loop ends early when
// anything exits the application's loop, and the command must always be waited for.
void Shell::Execute(const std::string& command) {
  // Close and quit requests wait for the command, also when no handler runs it.
  RuntimeBusy busy;
  InputBlocker blocker;
  result_.clear();
  errorOutput_.clear();

  QTimer look;
  look.setSingleShot(true);
  bool ended = false;
  int interval = 1;
  std::function<void()> lookAgain;
  CommandProcess process(
      command,
      [&look, &lookAgain] {
        QMetaObject::invokeMethod(
            &look, [&lookAgain] { lookAgain(); }, Qt::QueuedConnection);
      },
      errorsApart_);
  // The shell's end is told at once; what it left running in the background is looked for at
  // growing intervals, quick at first and cheap for long ones.
  lookAgain = [&] {
    ended = process.Ended();
    if (!ended) {
      look.start(interval);
      interval = std::min(interval * 2, 100);
    }
  };
  QObject::connect(&look, &QTimer::timeout, lookAgain);

  if (process.Started()) {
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
    while (!ended)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    process.ReadToEnd();
    result_ = process.Output();
    errorOutput_ = process.Errors();
  }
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
