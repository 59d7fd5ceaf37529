/*
 * Turns a ControlLayout into the ordered property lists that labels, image wells and bevel buttons
 * take. Each list pairs the layout's own fields with fixed values that every control of these
 * windows shares. The bevel button list is the image well list followed by the button's caption
 * and text entries, so the shared entries are written once. newLabel and newBevelButton add the
 * control under the layout's name, fetch it back from the window and apply the matching list to
 * it.
 */
#include "infowindows/ControlLayout.h"

#include <limits>

#include "runtime/RuntimeException.h"

namespace {
// The index of a control that is not part of a control array.
constexpr int32_t notInArray = std::numeric_limits<int32_t>::min();
}  // namespace

// Left and top are always locked and bottom never; only the right lock comes from the layout.
// Italic, font, selectability and transparency are fixed for every label.
PropertyList ControlLayout::labelProperties() const {
  return {
      {"TabStop", true},
      {"Name", name},
      {"Index", notInArray},
      {"Left", left},
      {"Top", top},
      {"Width", width},
      {"Height", height},
      {"LockLeft", true},
      {"LockTop", true},
      {"LockRight", lockRight},
      {"LockBottom", false},
      {"TabPanelIndex", 0},
      {"TabIndex", tabIndex},
      {"Text", text},
      {"TextAlign", textAlign},
      {"TextColor", Color::FromRGB(textColor)},
      {"Multiline", multiline},
      {"Enabled", enabled},
      {"Visible", true},
      {"Selectable", false},
      {"Transparent", false},
      {"HelpTag", ""},
      {"AutoDeactivate", true},
      {"TextFont", "System"},
      {"TextSize", textSize},
      {"TextUnit", 0},
      {"Bold", bold},
      {"Italic", false},
      {"Underline", underline},
      {"DataSource", ""},
      {"DataField", ""},
      {"InitialParent", initialParent},
  };
}

// Holds only name, geometry, locks, tab order, parent, visibility and enabled state, with no text
// or image entry. This is why the bevel button can extend it.
PropertyList ControlLayout::imageWellProperties() const {
  return {
      {"Name", name},           {"Index", notInArray},
      {"Left", left},           {"Top", top},
      {"Width", width},         {"Height", height},
      {"LockLeft", true},       {"LockTop", true},
      {"LockRight", lockRight}, {"LockBottom", false},
      {"TabPanelIndex", 0},     {"TabIndex", tabIndex},
      {"TabStop", true},        {"InitialParent", initialParent},
      {"Visible", true},        {"HelpTag", ""},
      {"AutoDeactivate", true}, {"Enabled", enabled},
  };
}

PropertyList ControlLayout::bevelButtonProperties() const {
  // Starting from the image well list puts geometry, locks and tab entries first and only once,
  // before the button's own entries.
  PropertyList properties = imageWellProperties();
  // The button takes its caption, colour, size, bold and underline from the layout; textAlign and
  // multiline are not read for it.
  properties.insert(properties.end(), {
                                          {"Caption", text},
                                          {"CaptionAlign", 3},
                                          {"CaptionPlacement", 1},
                                          {"CaptionDelta", 0},
                                          {"IconAlign", 0},
                                          {"IconDX", 0},
                                          {"IconDY", 0},
                                          {"Bevel", 0},
                                          {"HasMenu", 0},
                                          {"HasBackColor", false},
                                          {"BackColor", Color::FromRGB(0x000000)},
                                          {"TextColor", Color::FromRGB(textColor)},
                                          {"Value", false},
                                          {"MenuValue", 0},
                                          {"ButtonType", 0},
                                          {"AcceptFocus", false},
                                          {"TextFont", "System"},
                                          {"TextSize", textSize},
                                          {"TextUnit", 0},
                                          {"Bold", bold},
                                          {"Italic", false},
                                          {"Underline", underline},
                                      });
  return properties;
}

// The control is looked up again by name after it is added, and the list goes to that control. The
// same pointer is returned so callers bind events only once the list is in place.
std::shared_ptr<Label> newLabel(Window& window, const ControlLayout& layout) {
  auto label = newControl<Label>(window, layout.name);
  nonNil(label).ApplyProperties(layout.labelProperties());
  return label;
}

// Built the same way as newLabel, with the bevel button list.
std::shared_ptr<BevelButton> newBevelButton(Window& window, const ControlLayout& layout) {
  auto button = newControl<BevelButton>(window, layout.name);
  nonNil(button).ApplyProperties(layout.bevelButtonProperties());
  return button;
}
