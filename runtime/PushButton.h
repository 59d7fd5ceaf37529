#pragma once

#include <string>

#include "runtime/Event.h"
#include "runtime/RectControl.h"

// A push button; Action is raised when it is clicked.
class PushButton : public RectControl {
 public:
  explicit PushButton(Window& window);
  std::string Caption() const;
  // Clicks the button as a person would: nothing happens while it is disabled.
  void Push();
  Event<void(PushButton&)> Action;

 protected:
  bool SetProperty(std::string_view name, const Variant& value) override;
};
