#pragma once

#include "runtime/RectControl.h"

// An animated busy indicator; it turns while it is visible on screen.
class ProgressWheel : public RectControl {
 public:
  explicit ProgressWheel(Window& window);
  // Whether the wheel is animating now (it is shown in a shown window).
  bool Turning() const;
};
