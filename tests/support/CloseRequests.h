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
extern const CloseRequest applicationQuit;
