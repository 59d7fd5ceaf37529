#include "app/MenuBar1.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/ReleaseGlobal.h"
#include "runtime/RuntimeException.h"

namespace {
// Never destroyed: a run that ends without the exit list leaves the bar's Qt menus to the
// operating system rather than tearing them down after Qt's own statics have gone.
std::shared_ptr<MenuBar1>& menuBar1() {
  static auto* global = new std::shared_ptr<MenuBar1>;
  return *global;
}

template <class Item>
std::shared_ptr<MenuItem> newItem() {
  return std::make_shared<Item>();
}

struct Entry {
  std::string_view name;
  std::shared_ptr<MenuItem> (*create)();
  std::string_view text;
  // Nullopt: the shortcut is never set (separators); "" sets it to the empty text.
  std::optional<std::string_view> shortcut;
  // The Name of the menu the entry goes into; empty for a menu, which goes onto the bar.
  std::string_view menu;
};

constexpr Entry fileEntries[] = {
    {"FileMenu", newItem<MenuItem>, "&File", "", ""},
    {"About", newItem<AppleMenuItem>, "About Vardle...", "", "FileMenu"},
    {"FileQuit", newItem<QuitMenuItem>, "&Quit", "Cmd+Q", "FileMenu"},
};

constexpr Entry editEntries[] = {
    {"EditMenu", newItem<MenuItem>, "&Edit", "", ""},
    {"EditUndo", newItem<MenuItem>, "&Undo", "Cmd+Z", "EditMenu"},
    {"UntitledMenu1", newItem<MenuItem>, "-", std::nullopt, "EditMenu"},
    {"EditCut", newItem<MenuItem>, "Cu&t", "Cmd+X", "EditMenu"},
    {"EditCopy", newItem<MenuItem>, "&Copy", "Cmd+C", "EditMenu"},
    {"EditPaste", newItem<MenuItem>, "&Paste", "Cmd+V", "EditMenu"},
    {"EditClear", newItem<MenuItem>, "&Delete", "", "EditMenu"},
    {"UntitledMenu0", newItem<MenuItem>, "-", std::nullopt, "EditMenu"},
    {"EditSelectAll", newItem<MenuItem>, "Select &All", "Cmd+A", "EditMenu"},
};

void build(MenuBar& bar, std::span<const Entry> entries) {
  for (const Entry& entry : entries) {
    const auto item = entry.create();
    MenuItem& built = nonNil(item);
    built.Name(std::string(entry.name));
    built.AutoEnable(true);
    built.Text(std::string(entry.text));
    built.Visible(true);
    if (entry.shortcut)
      built.KeyboardShortcut(std::string(*entry.shortcut));
    if (entry.menu.empty())
      bar.Append(item);
    else
      nonNil(bar.Child(entry.menu)).Append(item);
  }
}
}  // namespace

MenuBar1::MenuBar1() {
  Untitled0();
  Untitled1();
}

void MenuBar1::Untitled0() {
  build(*this, fileEntries);
}

void MenuBar1::Untitled1() {
  build(*this, editEntries);
}

std::shared_ptr<MenuBar1> MenuBar1::instance() {
  // The global takes the bar only once its tree is complete.
  auto& global = menuBar1();
  if (!global)
    global = std::make_shared<MenuBar1>();
  return global;
}

void MenuBar1::releaseInstance() {
  releaseGlobal(menuBar1());
}
