/*
 * Builds the ordered property lists that a window's controls are given. Each builder starts from
 * the shared control list (labels from their own), appends its class's fixed entries and the
 * system font, and ends with the layout's values, so those always come after the class's defaults.
 */
#include "runtime/ControlLayout.h"

#include <limits>

namespace {
// The index of a control that is not part of a control array.
constexpr int32_t notInArray = std::numeric_limits<int32_t>::min();

// Takes list by value and appends more, leaving the caller's list untouched; joined({A}, {B, C})
// gives {A, B, C}, and duplicate names are kept, not merged.
PropertyList joined(PropertyList list, const PropertyList& more) {
  list.insert(list.end(), more.begin(), more.end());
  return list;
}

// The font entries shared by push buttons, text fields, group boxes and bevel buttons: only size,
// bold and underline come from the layout, while font name, unit and italic are fixed.
PropertyList systemFont(const ControlLayout& layout) {
  return {
      {"TextFont", "System"}, {"TextSize", layout.textSize},
      {"TextUnit", 0},        {"Bold", layout.bold},
      {"Italic", false},      {"Underline", layout.underline},
  };
}
}  // namespace

// Every control is locked left and top, never bottom, with TabStop and AutoDeactivate true and an
// empty HelpTag; only the name, place, lockRight, tab index, parent, visibility and enabled state
// vary.
PropertyList ControlLayout::controlProperties() const {
  return {
      {"Name", name},           {"Index", notInArray},
      {"Left", left},           {"Top", top},
      {"Width", width},         {"Height", height},
      {"LockLeft", true},       {"LockTop", true},
      {"LockRight", lockRight}, {"LockBottom", false},
      {"TabPanelIndex", 0},     {"TabIndex", tabIndex},
      {"TabStop", true},        {"InitialParent", initialParent},
      {"Visible", visible},     {"HelpTag", ""},
      {"AutoDeactivate", true}, {"Enabled", enabled},
  };
}

// Labels do not use controlProperties: their entries are listed in the label's own order, starting
// with TabStop and mixing text and font entries in, before the layout's values.
PropertyList ControlLayout::labelProperties() const {
  return joined(
      {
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
          {"Visible", visible},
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
      },
      values);
}

// Order: shared list, caption and button flags, system font, then the layout's values; Default and
// Cancel are always false here, so a layout needing either sets it in values.
PropertyList ControlLayout::pushButtonProperties() const {
  PropertyList list =
      joined(controlProperties(),
             {{"Caption", text}, {"Default", false}, {"Cancel", false}, {"ButtonStyle", 0}});
  return joined(joined(list, systemFont(*this)), values);
}

// textColor is a 0xRRGGBB number turned into a Color; the background is fixed white and the
// alignment comes from textAlign.
PropertyList ControlLayout::textFieldProperties() const {
  PropertyList list = joined(controlProperties(), {
                                                      {"Border", true},
                                                      {"Password", false},
                                                      {"UseFocusRing", true},
                                                      {"TextColor", Color::FromRGB(textColor)},
                                                      {"BackColor", Color::FromRGB(0xFFFFFF)},
                                                      {"Format", ""},
                                                      {"CueText", ""},
                                                      {"Text", text},
                                                      {"Mask", ""},
                                                      {"ReadOnly", false},
                                                      {"LimitText", 0},
                                                      {"AcceptTabs", false},
                                                      {"Alignment", textAlign},
                                                      {"AutomaticallyCheckSpelling", false},
                                                      {"DataSource", ""},
                                                      {"DataField", ""},
                                                  });
  return joined(joined(list, systemFont(*this)), values);
}

// A group box's only entry of its own is its caption, placed between the shared list and the font.
PropertyList ControlLayout::groupBoxProperties() const {
  return joined(joined(joined(controlProperties(), {{"Caption", text}}), systemFont(*this)),
                values);
}

// No text or font entries: everything beyond the shared list comes from values.
PropertyList ControlLayout::plainProperties() const {
  return joined(controlProperties(), values);
}

// AcceptFocus starts false, which BevelButton::SetProperty maps to Qt::NoFocus; BackColor is
// black, but HasBackColor is false.
PropertyList ControlLayout::bevelButtonProperties() const {
  PropertyList list = joined(controlProperties(), {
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
                                                  });
  return joined(joined(list, systemFont(*this)), values);
}
