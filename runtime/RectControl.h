#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/PropertyList.h"

class QWidget;
class Window;

// The base of every control: a Qt widget placed at the layout's Left/Top/Width/Height, which are
// the window's content coordinates also for controls inside another control. The window owns its
// controls; a control is usable while its window lives.
class RectControl {
 public:
  virtual ~RectControl();
  RectControl(const RectControl&) = delete;
  RectControl& operator=(const RectControl&) = delete;

  const std::string& Name() const { return name_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int TabIndex() const { return tabIndex_; }
  // The control's own flag; a control inside a disabled group box keeps its own True.
  bool Enabled() const;
  void Enabled(bool enabled);
  bool Visible() const;
  void Visible(bool visible);
  // The control inside which it is placed, or Nil for the window itself.
  std::shared_ptr<RectControl> Parent() const;

  // Sets every property of the list, in order. Names the control does not know are ignored:
  // layouts carry values (locks, help tags, data bindings) that mean nothing here. Raises no
  // event: events are bound after the list has been applied.
  void ApplyProperties(const PropertyList& properties);

  Window& ParentWindow() const { return window_; }
  QWidget* widget() const { return widget_; }

 protected:
  // widget is made with the window's content as its parent; the control deletes it.
  RectControl(Window& window, QWidget* widget);
  // Sets one property; false when the name means nothing to the control. A control class sets its
  // own names and passes the rest on to its base. The base sets Name, Left, Top, Width, Height,
  // Enabled, Visible, TabIndex, InitialParent, TextFont, TextSize, Bold, Italic, Underline and
  // TextColor.
  virtual bool SetProperty(std::string_view name, const Variant& value);

 private:
  friend class Window;
  void place();

  Window& window_;
  QWidget* widget_;
  std::string name_;
  std::weak_ptr<RectControl> parent_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0, tabIndex_ = 0;
  bool enabled_ = true, visible_ = true;
};
