#pragma once

#include <QProcess>
#include <QString>

// A window manager (openbox) on a test's X server, for tests that must see what the user sees
// under one: frames around the windows, placed by the manager.
class WindowManager {
 public:
  explicit WindowManager(const QString& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Whether it manages the display: it has said so on the root window, as the EWMH has a window
  // manager announce itself.
  bool running() const { return running_; }

 private:
  QProcess manager_;
  bool running_ = false;
};
