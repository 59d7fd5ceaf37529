/*
 * Holds the process-wide current Desktop, made as the Qt one on first use unless one was
 * installed, and routes message boxes and URLs through it.
 */
#include "runtime/Desktop.h"

#include <utility>

namespace {
std::unique_ptr<Desktop>& currentDesktop() {
  static std::unique_ptr<Desktop> desktop;
  return desktop;
}
}  // namespace

Desktop& Desktop::Current() {
  auto& desktop = currentDesktop();
  if (!desktop)
    desktop = makeQtDesktop();
  return *desktop;
}

std::unique_ptr<Desktop> Desktop::Install(std::unique_ptr<Desktop> desktop) {
  // The previous Desktop is returned, null if none was made yet.
  return std::exchange(currentDesktop(), std::move(desktop));
}

void RuntimeMsgBox(const std::string& text) {
  Desktop::Current().ShowMessage(text);
}

void GlobalShowURL(const std::string& url) {
  Desktop::Current().OpenURL(url);
}
