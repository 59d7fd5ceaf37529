#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

// A menu, a menu item or a separator (Text "-"). Menus hold their items; a menu bar holds menus.
// Texts keep their "&" marks, which Qt reads as mnemonics; shortcuts are texts such as "Cmd+Q"
// (Cmd is the platform's command key: Ctrl on Linux).
class MenuItem : public std::enable_shared_from_this<MenuItem> {
 public:
  MenuItem();
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return name_; }
  void Name(const std::string& name);
  const std::string& Text() const { return text_; }
  void Text(const std::string& text);
  // Nil (nullopt) when the shortcut was never set, which is not the same as set to empty.
  const std::optional<std::string>& KeyboardShortcut() const { return shortcut_; }
  void KeyboardShortcut(const std::string& shortcut);
  // An item of a standard edit Name (EditCopy...) with AutoEnable is enabled only while it can
  // act: a window bound a handler to it, or the focused text field can carry out its command.
  bool AutoEnable() const { return autoEnable_; }
  void AutoEnable(bool autoEnable);
  bool Visible() const { return visible_; }
  void Visible(bool visible);

  void Append(std::shared_ptr<MenuItem> item);
  int Count() const { return static_cast<int>(items_.size()); }
  // The item at index, or Nil.
  std::shared_ptr<MenuItem> Item(int index) const;
  // The direct item of that Name, or Nil.
  std::shared_ptr<MenuItem> Child(std::string_view name) const;
  // The item of that Name here or in any menu below, or Nil.
  std::shared_ptr<MenuItem> Lookup(std::string_view name) const;

  // Choosing the item: runs the handler that the active window, or else the first window that
  // bound one, bound to its Name; without one (or when it returns False), the item's own
  // behaviour (a Quit item quits, a standard edit item edits the focused text field).
  void Trigger();
  // Brings the enabled state of an AutoEnable standard edit item up to date.
  void UpdateEnabled();

  bool IsSeparator() const { return text_ == "-"; }
  // Qt's action for the item (for a menu: its menu's action).
  QAction* action() const;
  // Qt's menu, for an item that holds items; created on first Append.
  QMenu* menu() const;

 protected:
  virtual void DefaultAction();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::string text_;
  std::optional<std::string> shortcut_;
  bool autoEnable_ = false;
  bool visible_ = true;
  std::vector<std::shared_ptr<MenuItem>> items_;
};

// Brings every standard edit item's enabled state up to date. The runtime calls it when a menu is
// about to show and when the focus, the focused field or the clipboard change.
void RuntimeEnableMenuItems();

// The item that the desktop shows as the application's About item.
class AppleMenuItem : public MenuItem {};

// The item that the desktop shows as the application's Quit item; with no handler it quits.
class QuitMenuItem : public MenuItem {
 protected:
  void DefaultAction() override;
};

// A window's or the application's menu bar: its items are the menus. On a desktop without an
// application menu (Linux), each window's presentation of the bar starts with a menu of the
// runtime's own holding the About and Quit items, so they stay reachable when their menu is hidden.
class MenuBar : public MenuItem {};
