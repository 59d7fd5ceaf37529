#include "mainwindow/Window1.h"

#include <string_view>

#include "infowindows/HelpAbout.h"
#include "runtime/Application.h"
#include "runtime/RuntimeException.h"

namespace {
// The item of that Name in the window's menu bar or its menus, as class Item; Nil when the bar
// holds none.
template <class Item>
std::shared_ptr<Item> menuItem(const Window& window, std::string_view name) {
  return std::dynamic_pointer_cast<Item>(nonNil(window.MenuBar()).Lookup(name));
}
}  // namespace

void Window1::HelpAboutButton_Action(BevelButton&) {
  nonNil(HelpAbout::instance()).Show();
}

std::shared_ptr<MenuItem> Window1::EditMenu() const {
  return menuItem<MenuItem>(*this, "EditMenu");
}
std::shared_ptr<MenuItem> Window1::EditSelectAll() const {
  return menuItem<MenuItem>(*this, "EditSelectAll");
}
std::shared_ptr<MenuItem> Window1::UntitledMenu0() const {
  return menuItem<MenuItem>(*this, "UntitledMenu0");
}
std::shared_ptr<MenuItem> Window1::EditClear() const {
  return menuItem<MenuItem>(*this, "EditClear");
}
std::shared_ptr<MenuItem> Window1::EditPaste() const {
  return menuItem<MenuItem>(*this, "EditPaste");
}
std::shared_ptr<MenuItem> Window1::EditCopy() const {
  return menuItem<MenuItem>(*this, "EditCopy");
}
std::shared_ptr<MenuItem> Window1::EditCut() const {
  return menuItem<MenuItem>(*this, "EditCut");
}
std::shared_ptr<MenuItem> Window1::UntitledMenu1() const {
  return menuItem<MenuItem>(*this, "UntitledMenu1");
}
std::shared_ptr<MenuItem> Window1::EditUndo() const {
  return menuItem<MenuItem>(*this, "EditUndo");
}
std::shared_ptr<MenuItem> Window1::FileMenu() const {
  return menuItem<MenuItem>(*this, "FileMenu");
}
std::shared_ptr<QuitMenuItem> Window1::FileQuit() const {
  return menuItem<QuitMenuItem>(*this, "FileQuit");
}
std::shared_ptr<AppleMenuItem> Window1::About() const {
  return menuItem<AppleMenuItem>(*this, "About");
}

void Window1::AddMenuHandlers(Window& window) {
  // Throws std::bad_cast for a window that is not a Window1.
  Window1& self = dynamic_cast<Window1&>(window);
  window.AddMenuHandler("About", [&self] { return self._About_Action(); });
}

// Closing the main window ends the application, whatever other window is open.
void Window1::Event_Close() {
  Application::Quit(0);
}

void Window1::Event_Open() {}

bool Window1::_About_Action() {
  nonNil(HelpAbout::instance()).Show();
  return true;
}
