#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/PropertyList.h"
#include "runtime/RectControl.h"

class MenuBar;
class QWidget;

// A top-level window with a fixed content size, a menu bar and controls found by name.
// A window class overrides the hooks; the runtime calls them while it constructs the window
// (Layout, then CreateControls, then AddMenuHandlers), then raises the window's Open event and
// then each control's Open event, and only then shows the window when its list made it visible.
// Windows live in std::shared_ptr (the implicit instances are kept that way).
class Window : public std::enable_shared_from_this<Window> {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Builds the window and keeps it as the implicit instance of className until it is closed. The
  // window is the implicit instance before the first hook runs, so a hook or handler that asks
  // for the class's global instance gets this window.
  void Construct(std::string_view className);

  void Show();
  // Hides the window and keeps it.
  void Hide();
  // Closes the window as its close button would: the Close event runs, the window goes and the
  // runtime no longer keeps it as an implicit instance. Closing a closed window does nothing.
  void Close();
  bool Visible() const;

  std::string Title() const;
  void Title(const std::string& title);
  int Width() const;
  int Height() const;
  bool Resizeable() const;
  bool CloseButton() const;
  bool MinimizeButton() const;
  bool MaximizeButton() const;
  bool FullScreenButton() const;

  std::shared_ptr<::MenuBar> MenuBar() const { return menuBar_; }
  void MenuBar(std::shared_ptr<::MenuBar> menuBar);

  // Sets every property of the window's list, in order; unknown names are ignored.
  void ApplyProperties(const PropertyList& properties);

  void AddControl(const std::string& name, std::shared_ptr<RectControl> control);
  // The control of that name, or Nil; never creates one.
  std::shared_ptr<RectControl> ControlByName(std::string_view name) const;
  // The controls in the order they were added.
  const std::vector<std::shared_ptr<RectControl>>& Controls() const { return controls_; }

  // Binds a handler to the menu item of that Name while this window is the active one.
  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  // Runs the handler bound to the item's Name and gives its result; false when there is none.
  bool HandleMenuItem(std::string_view itemName);
  bool HasMenuHandler(std::string_view itemName) const;

  QWidget* widget() const;
  // The widget that holds the controls, at the content size.
  QWidget* content() const;

 protected:
  virtual void Layout() {}
  virtual void CreateControls() {}
  virtual void AddMenuHandlers(Window&) {}
  virtual void Event_Open() {}
  virtual void Event_Close() {}

 private:
  struct Impl;
  friend struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<::MenuBar> menuBar_;
  std::vector<std::shared_ptr<RectControl>> controls_;
  std::map<std::string, std::function<bool()>, std::less<>> menuHandlers_;
};

// The window that the runtime keeps as the implicit instance of className, or Nil.
std::shared_ptr<Window> RuntimeGetImplicitWindow(std::string_view className);
// The window that a message or a dialog speaks for: of the visible windows that are not minimized,
// the one that was shown or activated last, whether or not the program is active; Nil when there
// is none.
std::shared_ptr<Window> RuntimeFrontmostWindow();
// Runs the menu handler bound to itemName by the active window or, when it bound none, by the
// first window that did; false when no window bound one.
bool RuntimeHandleMenuItem(std::string_view itemName);
// Whether any open window bound a handler to the menu item of that Name.
bool RuntimeHasMenuHandler(std::string_view itemName);
// Closes every window that is still open (at exit), as Close does.
void RuntimeCloseWindows();

// A window class's global instance: the implicit instance, created and constructed on first use.
template <class W>
std::shared_ptr<W> implicitInstance(std::string_view className) {
  if (auto existing = std::dynamic_pointer_cast<W>(RuntimeGetImplicitWindow(className)))
    return existing;
  auto window = std::make_shared<W>();
  window->Construct(className);
  return window;
}

// A window's control of that name as its class; Nil when there is none or it is of another class.
template <class C>
std::shared_ptr<C> controlAs(const Window& window, std::string_view name) {
  return std::dynamic_pointer_cast<C>(window.ControlByName(name));
}
