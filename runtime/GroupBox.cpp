/*
 * Wraps a Qt group box as a RectControl: "Caption" sets its title, and any other property goes to
 * RectControl.
 */
#include "runtime/GroupBox.h"

#include <QGroupBox>

#include "runtime/Window.h"

namespace {
QGroupBox* box(const RectControl& control) {
  // Holds because the constructor always creates a QGroupBox.
  return static_cast<QGroupBox*>(control.widget());
}
}  // namespace

GroupBox::GroupBox(Window& window) : RectControl(window, new QGroupBox(window.content())) {}

std::string GroupBox::Caption() const {
  return box(*this)->title().toStdString();
}

bool GroupBox::SetProperty(std::string_view name, const Variant& value) {
  if (name == "Caption") {
    box(*this)->setTitle(QString::fromStdString(value.StringValue()));
    return true;
  }
  return RectControl::SetProperty(name, value);
}
