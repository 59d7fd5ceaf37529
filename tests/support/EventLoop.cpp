/*
 * Runs the runtime's loop under a 30-second single-shot timer that quits with 99.
 */
#include "tests/support/EventLoop.h"

#include <QTimer>

#include "runtime/Application.h"

int runUntilQuit() {
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { Application::Quit(99); });
  watchdog.start(30000);
  return RuntimeRun();
}
