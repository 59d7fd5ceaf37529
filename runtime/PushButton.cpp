/*
 * Wraps a QPushButton; a click, by a person or through Push, reaches Action by RuntimeDispatch
 * rather than from inside Qt's signal.
 */
#include "runtime/PushButton.h"

#include <QPushButton>

#include "runtime/Dispatch.h"
#include "runtime/Window.h"

namespace {
QPushButton* button(const RectControl& control) {
  return static_cast<QPushButton*>(control.widget());
}
}  // namespace

PushButton::PushButton(Window& window) : RectControl(window, new QPushButton(window.content())) {
  // Keeps the button from becoming the default button when it takes the focus.
  button(*this)->setAutoDefault(false);
  QObject::connect(button(*this), &QPushButton::clicked,
                   [this] { RuntimeDispatch([this] { Action.Raise(*this); }); });
}

std::string PushButton::Caption() const {
  return button(*this)->text().toStdString();
}

void PushButton::Push() {
  button(*this)->click();
}

bool PushButton::SetProperty(std::string_view name, const Variant& value) {
  if (name == "Caption") {
    button(*this)->setText(QString::fromStdString(value.StringValue()));
    return true;
  }
  // Every name but Caption goes on to the base.
  return RectControl::SetProperty(name, value);
}
