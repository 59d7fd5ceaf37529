#include "runtime/Shell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QProcess>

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

void Shell::Execute(const std::string& command) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());

  QByteArray output;
  QObject::connect(&process, &QProcess::readyRead, [&] { output += process.readAll(); });

  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) loop.quit();
  });

  process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(command)});
  if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart) {
    // Painting and timers go on while the command runs; the loop sleeps between events.
    InputBlocker blocker;
    loop.exec();
  }

  output += process.readAll();
  result_ = output.toStdString();
  if (process.error() == QProcess::FailedToStart)
    errorCode_ = -1;
  else if (process.exitStatus() == QProcess::CrashExit)
    errorCode_ = 128 + process.exitCode();
  else
    errorCode_ = process.exitCode();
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
