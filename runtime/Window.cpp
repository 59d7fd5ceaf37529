/*
 * Runtime windows: each Window puts itself in a process-wide registry when built and takes itself
 * out when destroyed. Construct makes the window its class name's implicit instance, builds
 * layout, controls and menu handlers, then raises the Open events and shows the window if asked.
 * Close raises the Close event, hides the window, drops its handlers and implicit entry, and parks
 * its shared_ptr until a zero-delay timer releases it. Properties are kept in Impl and pushed to
 * Qt by applyFlags, applyGeometry and applyBackColor. The free functions pick the frontmost window
 * by an activation counter and route menu items to a window with a handler.
 */
#include "runtime/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <cstdint>

#include "runtime/Dispatch.h"
#include "runtime/Label.h"
#include "runtime/MenuItem.h"
#include "runtime/PropertyValue.h"
#include "runtime/RuntimeBusy.h"
#include "runtime/RuntimeException.h"
#include "runtime/RuntimeFont.h"

namespace {
// The runtime's windows. Never destroyed: a window still open when the process ends is left to
// the operating system rather than torn down after Qt has gone.
struct Registry {
  // Raw pointers, removed by ~Window; the free functions lock weak_from_this before use, which
  // skips windows not held by a std::shared_ptr.
  std::vector<Window*> live;  // in creation order
  // Owning pointers keep each implicit window alive while it is open; std::less<> lets find take a
  // string_view without building a string.
  std::map<std::string, std::shared_ptr<Window>, std::less<>> implicit;
  // Closed windows, kept until the handler that closed them has returned.
  std::vector<std::shared_ptr<Window>> closed;
};
Registry& registry() {
  static auto* windows = new Registry;
  return *windows;
}

// The list is moved out and the registry's vector cleared before the windows are released at the
// closing brace; clear() is needed because a moved-from vector need not be empty.
void releaseClosedWindows() {
  auto closed = std::move(registry().closed);
  registry().closed.clear();
}

// Counts the times that a window of ours came to the front, so that the runtime knows which came
// last without asking the window system: that has no answer while another program is active, nor
// yet while a window that has just closed hands the activation back.
uint64_t broughtForward = 0;

class MainWidget : public QMainWindow {
 public:
  Window* owner = nullptr;
  uint64_t inFront = 0;  // when it last came to the front

  // Each call takes the next count, so a larger inFront means more recently brought forward, and 0
  // means never.
  void bringForward() { inFront = ++broughtForward; }

 protected:
  void changeEvent(QEvent* event) override {
    // ActivationChange arrives on both gaining and losing activation; isActiveWindow keeps only
    // the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
      bringForward();
    QMainWindow::changeEvent(event);
  }

  // The close button closes the window the runtime's way; Close hides the Qt window itself. A
  // request that comes while a handler runs waits for it, so the work ends before the window.
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event stops Qt from closing the widget itself; only Window::Close closes it.
    event->ignore();
    // owner is null once ~Window has run.
    if (!owner)
      return;
    // The weak pointer skips a window destroyed before the runtime becomes idle.
    RuntimeBusy::WhenIdle([window = owner->weak_from_this()] {
      if (auto held = window.lock())
        held->Close();
    });
  }
};

// The content reports the layout's size, so the Qt window wraps it and its menu bar exactly.
class ContentWidget : public QWidget {
 public:
  QSize hint;
  QSize sizeHint() const override { return hint; }
};

// Qt's focus chain follows TabIndex within each parent, a parent's members right after it.
void applyTabOrder(const std::vector<std::shared_ptr<RectControl>>& controls) {
  // Depth-first: each parent's members are stable-sorted by TabIndex, so ties keep the order they
  // were added in, and each widget comes before its own members. Example: top-level A (TabIndex 1)
  // holding C, and B (TabIndex 0), give the chain B, A, C.
  std::vector<QWidget*> chain;
  auto visit = [&](auto& self, const RectControl* parent) -> void {
    std::vector<RectControl*> members;
    for (const auto& control : controls)
      if (control->Parent().get() == parent)
        members.push_back(control.get());
    std::stable_sort(members.begin(), members.end(),
                     [](auto* a, auto* b) { return a->TabIndex() < b->TabIndex(); });
    for (auto* member : members) {
      // Only widgets whose focus policy includes tabbing enter the chain, though their members are
      // still visited.
      if (member->widget() && (member->widget()->focusPolicy() & Qt::TabFocus))
        chain.push_back(member->widget());
      self(self, member);
    }
  };
  visit(visit, nullptr);
  for (size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1], chain[i]);
}
}  // namespace

struct Window::Impl {
  // The content becomes main's central widget, and Qt's parenting makes main own it; main is
  // deleted in ~Window.
  MainWidget* main = new MainWidget;
  ContentWidget* content = new ContentWidget;
  QMenu* appMenu = nullptr;
  // While building is true, Show and Hide only record visibleWanted, and Construct acts on it at
  // the end.
  bool building = false, closed = false, visibleWanted = false;
  int width = 600, height = 400, minWidth = 64, minHeight = 64;
  int maxWidth = QWIDGETSIZE_MAX, maxHeight = QWIDGETSIZE_MAX;
  bool resizeable = true, closeButton = true, minimizeButton = true, maximizeButton = true;
  bool fullScreenButton = false, menuBarVisible = true;
  bool hasBackColor = false;
  Color backColor = Color::FromRGB(0xFFFFFF);

  void applyFlags() {
    // CustomizeWindowHint makes Qt show only the buttons whose hints are listed here.
    Qt::WindowFlags flags =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (closeButton)
      flags |= Qt::WindowCloseButtonHint;
    if (minimizeButton)
      flags |= Qt::WindowMinimizeButtonHint;
    // A window that cannot be resized never gets a maximize button, whatever MaximizeButton says.
    if (maximizeButton && resizeable)
      flags |= Qt::WindowMaximizeButtonHint;
    if (fullScreenButton)
      flags |= Qt::WindowFullscreenButtonHint;
    // setWindowFlags hides the window, so it is skipped when nothing changed and otherwise
    // followed by show().
    if (main->windowFlags() == flags)
      return;
    const bool shown = main->isVisible();
    main->setWindowFlags(flags);  // hides the window
    if (shown)
      main->show();
  }

  void applyGeometry() {
    const QSize size(width, height);
    content->hint = size;
    // Limits go on the content, not main: main's own are reset below, and the layout derives
    // main's size from the content plus the menu bar. Not resizeable pins both limits to the size:
    // Width 300 and Height 200 give a minimum and a maximum of 300×200.
    content->setMinimumSize(resizeable ? QSize(minWidth, minHeight) : size);
    // std::min keeps a larger MaxWidth or MaxHeight within the limit Qt accepts.
    content->setMaximumSize(resizeable ? QSize(std::min(maxWidth, QWIDGETSIZE_MAX),
                                               std::min(maxHeight, QWIDGETSIZE_MAX))
                                       : size);
    main->setMinimumSize(0, 0);
    main->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    main->layout()->setSizeConstraint(resizeable ? QLayout::SetDefaultConstraint
                                                 : QLayout::SetFixedSize);
    // An empty menu bar stays hidden even when MenuBarVisible is True.
    main->menuBar()->setVisible(menuBarVisible && !main->menuBar()->actions().isEmpty());
    main->layout()->invalidate();
    // Resizing to the hint makes each size property take effect at once, also on a window already
    // shown.
    main->resize(main->sizeHint());
  }

  void applyBackColor() {
    content->setAutoFillBackground(hasBackColor);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window,
                     hasBackColor ? QColor(backColor.Red(), backColor.Green(), backColor.Blue())
                                  : main->palette().color(QPalette::Window));
    content->setPalette(palette);
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {
  impl_->main->owner = this;
  impl_->main->setFont(runtimeFont());
  impl_->main->setCentralWidget(impl_->content);
  impl_->applyFlags();
  impl_->applyGeometry();
  // Registered last, after the widget is set up.
  registry().live.push_back(this);
}

Window::~Window() {
  auto& live = registry().live;
  // Leaving the registry first keeps the free functions from reaching a window being destroyed.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // With owner null, a close request from the window system does nothing.
  impl_->main->owner = nullptr;
  // Members before their parents: a parent's widget deletes the members' widgets with it.
  while (!controls_.empty())
    controls_.pop_back();
  // The Qt window is deleted only while the application object exists; otherwise it is left as is.
  if (QCoreApplication::instance())
    delete impl_->main;
}

void Window::Construct(std::string_view className) {
  // Construct needs a shared_ptr owner: the implicit entry and Close's deferred release both hold
  // one.
  auto self = weak_from_this().lock();
  if (!self)
    throw RuntimeException("A window must be held by a std::shared_ptr to be constructed.");
  auto& implicit = registry().implicit;
  // A newer window of the same class replaces the older one as the implicit instance.
  implicit.insert_or_assign(std::string(className), self);
  impl_->building = true;
  try {
    Layout();
    CreateControls();
    AddMenuHandlers(*this);
  } catch (...) {
    impl_->building = false;
    // The entry is erased only if it still names this window, so a newer instance is not dropped.
    if (auto found = implicit.find(className); found != implicit.end() && found->second == self)
      implicit.erase(found);
    throw;
  }
  applyTabOrder(controls_);
  // The Open events are raised while building is still true, so Show or Hide called from an Open
  // handler is deferred to the end of Construct.
  RuntimeDispatch([this] { Event_Open(); });
  for (const auto& control : controls_)
    if (auto label = std::dynamic_pointer_cast<Label>(control))
      RuntimeDispatch([&label] { label->Open.Raise(*label); });
  impl_->building = false;
  if (impl_->visibleWanted)
    Show();
}

void Window::Show() {
  // Visible reads visibleWanted during construction, so it reports what the window will be.
  if (impl_->building) {
    impl_->visibleWanted = true;
    return;
  }
  // A closed window is never shown again.
  if (impl_->closed)
    return;
  impl_->main->show();
  impl_->main->raise();
  impl_->main->activateWindow();
  // Counted here at once, so RuntimeFrontmostWindow sees this window as frontmost without waiting
  // for the ActivationChange event.
  impl_->main->bringForward();
}

void Window::Hide() {
  if (impl_->building) {
    impl_->visibleWanted = false;
    return;
  }
  impl_->main->hide();
}

void Window::Close() {
  if (impl_->closed)
    return;
  // Set before the Close event so a Close from its handler returns at once.
  impl_->closed = true;
  auto self = weak_from_this().lock();
  // finish runs whether Event_Close returns or throws, so a failing handler still leaves the
  // window closed.
  auto finish = [this, &self] {
    impl_->main->hide();
    menuHandlers_.clear();
    auto& implicit = registry().implicit;
    for (auto it = implicit.begin(); it != implicit.end();)
      it = it->second.get() == this ? implicit.erase(it) : std::next(it);
    // self is null for a window not held by a shared_ptr; such a window is hidden but not parked
    // for release.
    if (self) {
      registry().closed.push_back(std::move(self));
      // The zero-delay timer releases the window only after control returns to the event loop,
      // once the current handler has finished.
      QTimer::singleShot(0, releaseClosedWindows);
    }
  };
  try {
    Event_Close();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

bool Window::Visible() const {
  return impl_->building ? impl_->visibleWanted : impl_->main->isVisible();
}

std::string Window::Title() const {
  return impl_->main->windowTitle().toStdString();
}

void Window::Title(const std::string& title) {
  impl_->main->setWindowTitle(QString::fromStdString(title));
}

int Window::Width() const {
  // A visible resizeable window reports the size the user may have dragged it to; otherwise the
  // size last set.
  return impl_->resizeable && impl_->main->isVisible() ? impl_->content->width() : impl_->width;
}

int Window::Height() const {
  return impl_->resizeable && impl_->main->isVisible() ? impl_->content->height() : impl_->height;
}

bool Window::Resizeable() const {
  return impl_->resizeable;
}

bool Window::CloseButton() const {
  // The buttons are read back from the applied flags, so MaximizeButton is False on a window that
  // cannot be resized.
  return impl_->main->windowFlags().testFlag(Qt::WindowCloseButtonHint);
}

bool Window::MinimizeButton() const {
  return impl_->main->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

bool Window::MaximizeButton() const {
  return impl_->main->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

bool Window::FullScreenButton() const {
  return impl_->main->windowFlags().testFlag(Qt::WindowFullscreenButtonHint);
}

void Window::MenuBar(std::shared_ptr<::MenuBar> menuBar) {
  menuBar_ = std::move(menuBar);
  QMenuBar* bar = impl_->main->menuBar();
  // The bar and the previous application menu are rebuilt from scratch on each call.
  bar->clear();
  delete impl_->appMenu;
  impl_->appMenu = nullptr;
  if (menuBar_) {
    std::vector<QAction*> aboutItems, quitItems;
    // Recurses through every submenu, giving About items and Quit items the menu roles Qt uses to
    // place them.
    auto collect = [&](auto& self, const MenuItem& menu) -> void {
      for (int i = 0; i < menu.Count(); ++i) {
        auto item = menu.Item(i);
        if (dynamic_cast<const AppleMenuItem*>(item.get())) {
          item->action()->setMenuRole(QAction::AboutRole);
          aboutItems.push_back(item->action());
        } else if (dynamic_cast<const QuitMenuItem*>(item.get())) {
          item->action()->setMenuRole(QAction::QuitRole);
          quitItems.push_back(item->action());
        }
        self(self, *item);
      }
    };
    collect(collect, *menuBar_);
#ifndef Q_OS_MACOS
    // Qt moves About and Quit into the application menu on macOS; elsewhere the runtime gives
    // them one of its own, named after the application.
    if (!aboutItems.empty() || !quitItems.empty()) {
      impl_->appMenu = new QMenu(QCoreApplication::applicationName(), impl_->main);
      impl_->appMenu->addActions(QList<QAction*>(aboutItems.begin(), aboutItems.end()));
      // The separator appears only when both About and Quit items exist.
      if (!aboutItems.empty() && !quitItems.empty())
        impl_->appMenu->addSeparator();
      impl_->appMenu->addActions(QList<QAction*>(quitItems.begin(), quitItems.end()));
      bar->addMenu(impl_->appMenu);
    }
#endif
    for (int i = 0; i < menuBar_->Count(); ++i)
      bar->addAction(menuBar_->Item(i)->action());
  }
  // Showing or hiding the bar changes the window's height, so the geometry is applied again.
  impl_->applyGeometry();
}

void Window::ApplyProperties(const PropertyList& properties) {
  Impl& impl = *impl_;
  // Properties apply in list order; names not listed here are ignored.
  for (const auto& [name, value] : properties) {
    if (name == "Width" || name == "Height" || name == "MinWidth" || name == "MinHeight" ||
        name == "MaxWidth" || name == "MaxHeight") {
      // Every branch of the conditional is an int lvalue of Impl, so the whole expression can be
      // assigned to.
      const int size = propertyInteger(value);
      (name == "Width"       ? impl.width
       : name == "Height"    ? impl.height
       : name == "MinWidth"  ? impl.minWidth
       : name == "MinHeight" ? impl.minHeight
       : name == "MaxWidth"  ? impl.maxWidth
                             : impl.maxHeight) = size;
      impl.applyGeometry();
    } else if (name == "Resizeable") {
      // Resizeable affects both the maximize button and the size limits, so both are applied
      // again.
      impl.resizeable = propertyBoolean(value);
      impl.applyFlags();
      impl.applyGeometry();
    } else if (name == "CloseButton" || name == "MinimizeButton" || name == "MaximizeButton" ||
               name == "FullScreenButton") {
      (name == "CloseButton"      ? impl.closeButton
       : name == "MinimizeButton" ? impl.minimizeButton
       : name == "MaximizeButton" ? impl.maximizeButton
                                  : impl.fullScreenButton) = propertyBoolean(value);
      impl.applyFlags();
    } else if (name == "Title") {
      Title(value.StringValue());
    } else if (name == "Visible") {
      propertyBoolean(value) ? Show() : Hide();
    } else if (name == "MenuBarVisible") {
      impl.menuBarVisible = propertyBoolean(value);
      impl.applyGeometry();
    } else if (name == "HasBackColor") {
      impl.hasBackColor = propertyBoolean(value);
      impl.applyBackColor();
    } else if (name == "BackColor") {
      impl.backColor = value.ColorValue();
      impl.applyBackColor();
    }
  }
}

void Window::AddControl(const std::string& name, std::shared_ptr<RectControl> control) {
  nonNil(control).name_ = name;
  controls_.push_back(std::move(control));
}

std::shared_ptr<RectControl> Window::ControlByName(std::string_view name) const {
  // The first control with the name wins; the comparison is exact, letter case included.
  for (const auto& control : controls_)
    if (control->Name() == name)
      return control;
  return nullptr;
}

void Window::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  // A second handler for the same item name replaces the first.
  menuHandlers_.insert_or_assign(itemName, std::move(handler));
  RuntimeEnableMenuItems();
}

bool Window::HandleMenuItem(std::string_view itemName) {
  auto found = menuHandlers_.find(itemName);
  // False when no handler exists; otherwise the handler's own result.
  return found != menuHandlers_.end() && found->second();
}

bool Window::HasMenuHandler(std::string_view itemName) const {
  return menuHandlers_.find(itemName) != menuHandlers_.end();
}

QWidget* Window::widget() const {
  return impl_->main;
}

QWidget* Window::content() const {
  return impl_->content;
}

std::shared_ptr<Window> RuntimeGetImplicitWindow(std::string_view className) {
  auto& implicit = registry().implicit;
  auto found = implicit.find(className);
  // Null when no window of the class has been constructed or when it has since closed.
  return found == implicit.end() ? nullptr : found->second;
}

std::shared_ptr<Window> RuntimeFrontmostWindow() {
  std::shared_ptr<Window> frontmost;
  uint64_t inFront = 0;
  for (Window* window : registry().live) {
    const auto* main = static_cast<const MainWidget*>(window->widget());
    // Windows that are hidden or minimized are skipped; with equal counts the earlier created
    // window is kept. Example: A at 3 and B at 5 give B.
    if (!main->isVisible() || main->isMinimized() || (frontmost && main->inFront <= inFront))
      continue;
    if (auto held = window->weak_from_this().lock()) {
      frontmost = std::move(held);
      inFront = main->inFront;
    }
  }
  return frontmost;
}

bool RuntimeHandleMenuItem(std::string_view itemName) {
  std::shared_ptr<Window> chosen;
  // The active window with a handler wins; failing that, the earliest-created window that has one.
  for (Window* window : registry().live) {
    auto held = window->weak_from_this().lock();
    if (!held || !window->HasMenuHandler(itemName))
      continue;
    if (window->widget()->isActiveWindow()) {
      chosen = held;
      break;
    }
    if (!chosen)
      chosen = held;
  }
  if (!chosen)
    return false;
  bool handled = true;  // a handler that failed has been dealt with all the same
  RuntimeDispatch([&] { handled = chosen->HandleMenuItem(itemName); });
  return handled;
}

bool RuntimeHasMenuHandler(std::string_view itemName) {
  return std::any_of(registry().live.begin(), registry().live.end(), [itemName](Window* window) {
    return !window->weak_from_this().expired() && window->HasMenuHandler(itemName);
  });
}

void RuntimeCloseWindows() {
  // Holding shared_ptrs keeps every window alive until all have been closed, even when a Close
  // handler closes others.
  std::vector<std::shared_ptr<Window>> open;
  for (Window* window : registry().live)
    if (auto held = window->weak_from_this().lock())
      open.push_back(held);
  for (const auto& window : open)
    RuntimeDispatch([&window] { window->Close(); });
  // Released here at once rather than by the timer.
  releaseClosedWindows();
}
