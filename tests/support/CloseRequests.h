#pragma once

#include <functional>
#include <ostream>

class QuitMenuItem;
class Window;

// A close or quit request as the user or the system makes it, for the tests that make one while
// the runtime is busy.
struct CloseRequest {
  const char* name;
  std::function<void(Window& window, QuitMenuItem& quitItem)> post;
  bool closesTheWindow;
};

void PrintTo(const CloseRequest& request, std::ostream* os);

// As the window system sends it: through the platform window, not the widget.
extern const CloseRequest windowSystemClose;
extern const CloseRequest quitItem;
// Control-Q pressed in the window, through Qt's shortcut machinery as a key from the window system
// goes: the Quit item's shortcut, when the window is active and its menu bar holds that item.
extern const CloseRequest quitShortcut;
extern const CloseRequest applicationQuit;
