#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Controls.h"
#include "runtime/PropertyList.h"
#include "runtime/Window.h"

// One control of an information window as its layout gives it: what differs from control to
// control. The values that every control of these windows shares are added by the list
// builders, each in the order its control class takes its list.
struct ControlLayout {
  std::string name{};
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t tabIndex = 0;
  std::string text{};  // a label's text, or a button's caption
  int32_t textAlign = 0;
  uint32_t textColor = 0x000000;
  bool multiline = false;
  bool bold = false;
  bool underline = false;
  bool enabled = true;
  int32_t textSize = 0;
  bool lockRight = false;
  std::string initialParent{};

  PropertyList labelProperties() const;
  PropertyList imageWellProperties() const;
  // The image well's list, then the button's own properties.
  PropertyList bevelButtonProperties() const;
};

// Creates a control of class C for the window and adds it under the name; gives the window's
// control of that name, as the window finds it.
template <class C>
std::shared_ptr<C> newControl(Window& window, const std::string& name) {
  window.AddControl(name, std::make_shared<C>(window));
  return controlAs<C>(window, name);
}

// A new label or bevel button of the window, with its list applied and no event bound yet.
std::shared_ptr<Label> newLabel(Window& window, const ControlLayout& layout);
std::shared_ptr<BevelButton> newBevelButton(Window& window, const ControlLayout& layout);
