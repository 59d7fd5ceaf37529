/*
 * Keeps a control's layout values and carries them to its Qt widget: each position or size
 * property stores its number and then places the widget, inside the parent control's widget when
 * there is one, else in the window's content. The stored flags and numbers outlive the widget, so
 * the getters keep answering after the content has been deleted.
 */
#include "runtime/RectControl.h"

#include <QCoreApplication>
#include <QPalette>
#include <QWidget>

#include "runtime/PropertyValue.h"
#include "runtime/RuntimeFont.h"
#include "runtime/Text.h"
#include "runtime/Window.h"

RectControl::RectControl(Window& window, QWidget* widget) : window_(window), widget_(widget) {
  // The window's content may be deleted before a control that someone still holds.
  QObject::connect(widget_, &QObject::destroyed, [this] { widget_ = nullptr; });
  widget_->show();
}

RectControl::~RectControl() {
  // After the Qt application has gone (static destruction at exit) Qt objects are left alone.
  if (!widget_ || !QCoreApplication::instance())
    return;
  // Cut before deleting, so that the destroyed handler does not write into this control while it
  // is being destroyed.
  QObject::disconnect(widget_, nullptr, nullptr, nullptr);
  delete widget_;
}

bool RectControl::Enabled() const {
  return enabled_;
}

void RectControl::Enabled(bool enabled) {
  enabled_ = enabled;
  if (widget_)
    widget_->setEnabled(enabled);
}

bool RectControl::Visible() const {
  return visible_;
}

void RectControl::Visible(bool visible) {
  visible_ = visible;
  if (widget_)
    widget_->setVisible(visible);
}

std::shared_ptr<RectControl> RectControl::Parent() const {
  return parent_.lock();
}

void RectControl::ApplyProperties(const PropertyList& properties) {
  for (const auto& property : properties)
    SetProperty(property.name, property.value);
}

// Each of Left, Top, Width and Height places the widget again, so a list that gives all four
// places it four times, at size 0 until Width and Height come.
bool RectControl::SetProperty(std::string_view name, const Variant& value) {
  if (name == "Name") {
    name_ = value.StringValue();
  } else if (name == "Left") {
    left_ = propertyInteger(value);
    place();
  } else if (name == "Top") {
    top_ = propertyInteger(value);
    place();
  } else if (name == "Width") {
    width_ = propertyInteger(value);
    place();
  } else if (name == "Height") {
    height_ = propertyInteger(value);
    place();
  } else if (name == "Enabled") {
    Enabled(propertyBoolean(value));
  } else if (name == "Visible") {
    Visible(propertyBoolean(value));
  } else if (name == "TabIndex") {
    tabIndex_ = propertyInteger(value);
  } else if (name == "InitialParent") {
    const std::string parentName = value.StringValue();
    // An empty name puts the control back on the window itself.
    parent_ = parentName.empty() ? nullptr : window_.ControlByName(parentName);
    place();
  } else if (name == "TextFont" || name == "TextSize" || name == "Bold" || name == "Italic" ||
             name == "Underline") {
    // Starts from the widget's current font, so TextFont, TextSize and the style flags add up
    // whatever their order.
    QFont font = widget_->font();
    if (name == "TextFont") {
      const std::string family = value.StringValue();
      font.setFamily(family.empty() || textEquals(family, "System")
                         ? runtimeFont().family()
                         : QString::fromStdString(family));
    } else if (name == "TextSize") {
      font.setPixelSize(runtimeFont(propertyInteger(value)).pixelSize());
    } else if (name == "Bold") {
      font.setBold(propertyBoolean(value));
    } else if (name == "Italic") {
      font.setItalic(propertyBoolean(value));
    } else {
      font.setUnderline(propertyBoolean(value));
    }
    widget_->setFont(font);
  } else if (name == "TextColor") {
    const Color color = value.ColorValue();
    QPalette palette = widget_->palette();
    // Active and inactive only: a disabled control keeps the style's greyed-out text.
    for (auto group : {QPalette::Active, QPalette::Inactive})
      for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(group, role, QColor(color.Red(), color.Green(), color.Blue()));
    widget_->setPalette(palette);
  } else {
    return false;
  }
  return true;
}

// Left and Top are window content coordinates, so they are made relative to the parent: a parent
// at 20,30 and a child at 50,70 put the child's widget at 30,40 inside the parent's widget.
void RectControl::place() {
  if (!widget_)
    return;
  QWidget* container = window_.content();
  int originLeft = 0, originTop = 0;
  if (auto parent = parent_.lock(); parent && parent->widget()) {
    container = parent->widget();
    originLeft = parent->left_;
    originTop = parent->top_;
  }
  // Qt hides a widget whose parent changes, so the control's own Visible flag is given back.
  if (widget_->parentWidget() != container) {
    widget_->setParent(container);
    widget_->setVisible(visible_);
  }
  widget_->setGeometry(left_ - originLeft, top_ - originTop, width_, height_);
}
