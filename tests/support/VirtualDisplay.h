#pragma once

#include <QProcess>
#include <QString>

// An X server of the test's own (Xvfb, on the first free display), for tests that must see what
// the window system gets or what a program does when its display goes away.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N" once the server accepts clients; empty when it could not be started.
  const QString& name() const { return name_; }
  // Ends the server, as when the display connection breaks under a running program.
  void Stop();

 private:
  QProcess server_;
  QString name_;
};
