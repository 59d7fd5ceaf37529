#include "runtime/MenuItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

#include "runtime/Application.h"
#include "runtime/Dispatch.h"
#include "runtime/EditCommands.h"
#include "runtime/RuntimeException.h"
#include "runtime/Window.h"

namespace {
// "Cmd" is the command key of the desktop the menus were written for; Qt's portable "Ctrl" is
// Control on Linux and Command on macOS.
QKeySequence keySequence(const std::string& shortcut) {
  QString text = QString::fromStdString(shortcut);
  text.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"), Qt::CaseInsensitive);
  return QKeySequence::fromString(text, QKeySequence::PortableText);
}

// Every live item, for RuntimeEnableMenuItems. Never destroyed: items held by globals may go
// after it at exit.
std::vector<MenuItem*>& liveItems() {
  static auto* items = new std::vector<MenuItem*>;
  return *items;
}
}  // namespace

struct MenuItem::Impl {
  QAction* action = new QAction;
  QMenu* menu = nullptr;

  ~Impl() {
    // After the Qt application has gone (static destruction at exit) Qt objects are left alone.
    if (!QCoreApplication::instance())
      return;
    action->setMenu(static_cast<QMenu*>(nullptr));
    delete menu;
    delete action;
  }
};

MenuItem::MenuItem() : impl_(std::make_unique<Impl>()) {
  // Qt would otherwise guess the role of items from their texts.
  impl_->action->setMenuRole(QAction::NoRole);
  QObject::connect(impl_->action, &QAction::triggered,
                   [this] { RuntimeDispatch([this] { Trigger(); }); });
  liveItems().push_back(this);
  watchEditCommands();
}

MenuItem::~MenuItem() {
  std::erase(liveItems(), this);
}

void MenuItem::Name(const std::string& name) {
  name_ = name;
  UpdateEnabled();
}

void MenuItem::AutoEnable(bool autoEnable) {
  autoEnable_ = autoEnable;
  UpdateEnabled();
}

void MenuItem::Text(const std::string& text) {
  text_ = text;
  // Qt's styles draw a separator's text beside its line.
  impl_->action->setText(IsSeparator() ? QString() : QString::fromStdString(text));
  impl_->action->setSeparator(IsSeparator());
  if (impl_->menu)
    impl_->menu->setTitle(impl_->action->text());
}

void MenuItem::KeyboardShortcut(const std::string& shortcut) {
  shortcut_ = shortcut;
  impl_->action->setShortcut(keySequence(shortcut));
}

void MenuItem::Visible(bool visible) {
  visible_ = visible;
  impl_->action->setVisible(visible);
}

void MenuItem::Append(std::shared_ptr<MenuItem> item) {
  QAction* itemAction = nonNil(item).action();
  items_.push_back(std::move(item));
  if (!impl_->menu) {
    impl_->menu = new QMenu(impl_->action->text());
    impl_->action->setMenu(impl_->menu);
    QObject::connect(impl_->menu, &QMenu::aboutToShow, RuntimeEnableMenuItems);
  }
  impl_->menu->addAction(itemAction);
}

std::shared_ptr<MenuItem> MenuItem::Item(int index) const {
  if (index < 0 || index >= Count())
    return nullptr;
  return items_[static_cast<size_t>(index)];
}

std::shared_ptr<MenuItem> MenuItem::Child(std::string_view name) const {
  for (const auto& item : items_)
    if (item->Name() == name)
      return item;
  return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::Lookup(std::string_view name) const {
  for (const auto& item : items_) {
    if (item->Name() == name)
      return item;
    if (auto found = item->Lookup(name))
      return found;
  }
  return nullptr;
}

void MenuItem::Trigger() {
  // A handler may release the menu that holds this item.
  auto keep = weak_from_this().lock();
  if (!RuntimeHandleMenuItem(name_))
    DefaultAction();
}

QAction* MenuItem::action() const {
  return impl_->action;
}

QMenu* MenuItem::menu() const {
  return impl_->menu;
}

void MenuItem::UpdateEnabled() {
  if (isEditCommand(name_))
    impl_->action->setEnabled(!autoEnable_ || RuntimeHasMenuHandler(name_) ||
                              editCommandAvailable(name_));
}

// What the item does when no handler takes it.
void MenuItem::DefaultAction() {
  runEditCommand(name_);
}

void RuntimeEnableMenuItems() {
  for (MenuItem* item : liveItems())
    item->UpdateEnabled();
}

void QuitMenuItem::DefaultAction() {
  Application::Quit();
}
