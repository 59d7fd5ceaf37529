#pragma once

#include <string>

#include "runtime/Event.h"
#include "runtime/RectControl.h"

class QLineEdit;

// A one-line text entry; LostFocus is raised when the keyboard focus leaves it for another
// control of its window.
class TextField : public RectControl {
 public:
  explicit TextField(Window& window);
  ~TextField() override;
  std::string Text() const;
  void Text(const std::string& text);
  // Gives the field the keyboard focus, making its window the active one.
  void SetFocus();
  // Moves the keyboard focus away from the field, as a click elsewhere would.
  void ClearFocus();
  bool HasFocus() const;
  Event<void(TextField&)> LostFocus;

 protected:
  bool SetProperty(std::string_view name, const Variant& value) override;

 private:
  QLineEdit* edit_;
};
