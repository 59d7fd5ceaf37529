#pragma once

#include <string>

#include "runtime/RectControl.h"

// A titled frame around the controls placed inside it; disabling it disables them.
class GroupBox : public RectControl {
 public:
  explicit GroupBox(Window& window);
  std::string Caption() const;

 protected:
  bool SetProperty(std::string_view name, const Variant& value) override;
};
