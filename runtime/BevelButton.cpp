/*
 * Backs a BevelButton with a QPushButton made in the window's content area. Clicks reach Action,
 * and SetProperty handles Caption and AcceptFocus while passing every other name to RectControl.
 */
#include "runtime/BevelButton.h"

#include <QPushButton>

#include "runtime/Dispatch.h"
#include "runtime/PropertyValue.h"
#include "runtime/Window.h"

namespace {
QPushButton* button(const RectControl& control) {
  return static_cast<QPushButton*>(control.widget());
}
}  // namespace

BevelButton::BevelButton(Window& window) : RectControl(window, new QPushButton(window.content())) {
  // Focus starts at NoFocus, matching the AcceptFocus False default, until a property list says
  // otherwise.
  button(*this)->setAutoDefault(false);
  button(*this)->setFocusPolicy(Qt::NoFocus);
  // Action is raised through RuntimeDispatch, so an exception from a handler is shown in a message
  // box instead of leaving the Qt slot.
  QObject::connect(button(*this), &QPushButton::clicked,
                   [this] { RuntimeDispatch([this] { Action.Raise(*this); }); });
}

std::string BevelButton::Caption() const {
  return button(*this)->text().toStdString();
}

void BevelButton::Push() {
  button(*this)->click();
}

bool BevelButton::SetProperty(std::string_view name, const Variant& value) {
  if (name == "Caption") {
    button(*this)->setText(QString::fromStdString(value.StringValue()));
  } else if (name == "AcceptFocus") {
    button(*this)->setFocusPolicy(propertyBoolean(value) ? Qt::StrongFocus : Qt::NoFocus);
  } else {
    return RectControl::SetProperty(name, value);
  }
  return true;
}
