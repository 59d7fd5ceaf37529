#pragma once

#include "runtime/Event.h"
#include "runtime/RectControl.h"

// A pair of small arrow buttons, up above down, that repeat while held. Takes the keyboard focus
// only when its AcceptFocus is True.
class UpDownArrows : public RectControl {
 public:
  explicit UpDownArrows(Window& window);
  // Clicks an arrow as a person would: nothing happens while the control is disabled.
  void PressUp();
  void PressDown();
  Event<void(UpDownArrows&)> Up;
  Event<void(UpDownArrows&)> Down;

 protected:
  bool SetProperty(std::string_view name, const Variant& value) override;
};
