#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/BevelButton.h"
#include "runtime/Label.h"
#include "runtime/PropertyList.h"
#include "runtime/RuntimeException.h"
#include "runtime/Window.h"

// One control of a window's layout: what differs from control to control. The list builders
// add the values that every control of their class shares, in the order the class takes them.
struct ControlLayout {
  std::string name{};
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t tabIndex = 0;
  std::string text{};  // a label's text, or a button's or group box's caption
  int32_t textAlign = 0;
  uint32_t textColor = 0x000000;
  bool multiline = false;
  bool bold = false;
  bool underline = false;
  bool enabled = true;
  bool visible = true;
  int32_t textSize = 0;
  bool lockRight = false;
  std::string initialParent{};
  // Values of the control's class that only this control sets, applied last.
  PropertyList values{};

  // What every control's list starts with: name, place, locks, tab order, parent, state.
  PropertyList controlProperties() const;
  PropertyList labelProperties() const;
  PropertyList pushButtonProperties() const;
  PropertyList textFieldProperties() const;
  PropertyList groupBoxProperties() const;
  // The image well, the slider, the up/down arrows and the progress wheel take the shared list
  // and their own values.
  PropertyList plainProperties() const;
  // The shared list, then the button's own properties.
  PropertyList bevelButtonProperties() const;
};

// Creates a control of class C for the window, adds it under its name and gives it its list, as
// found again by that name; returns it with no event bound yet.
template <class C>
std::shared_ptr<C> newControl(Window& window, const std::string& name,
                              const PropertyList& properties) {
  window.AddControl(name, std::make_shared<C>(window));
  auto control = controlAs<C>(window, name);
  nonNil(control).ApplyProperties(properties);
  return control;
}

inline std::shared_ptr<Label> newLabel(Window& window, const ControlLayout& layout) {
  return newControl<Label>(window, layout.name, layout.labelProperties());
}

inline std::shared_ptr<BevelButton> newBevelButton(Window& window, const ControlLayout& layout) {
  return newControl<BevelButton>(window, layout.name, layout.bevelButtonProperties());
}
