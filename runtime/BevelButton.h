#pragma once

#include <string>

#include "runtime/Event.h"
#include "runtime/RectControl.h"

// A small button with a caption; Action is raised when it is clicked. Takes the keyboard focus
// only when its AcceptFocus is True.
class BevelButton : public RectControl {
 public:
  explicit BevelButton(Window& window);
  std::string Caption() const;
  // Clicks the button as a person would: nothing happens while it is disabled.
  void Push();
  Event<void(BevelButton&)> Action;

 protected:
  bool SetProperty(std::string_view name, const Variant& value) override;
};
