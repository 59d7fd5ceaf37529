#pragma once

#include <cstdint>

#include "runtime/Event.h"
#include "runtime/RectControl.h"

class QSlider;

// A horizontal slider. Setting Value, Minimum or Maximum keeps the value within
// Minimum .. Maximum; ValueChanged is raised whenever the value changes, from code or by the
// user, and only then.
class Slider : public RectControl {
 public:
  explicit Slider(Window& window);
  int32_t Minimum() const;
  void Minimum(int32_t minimum);
  int32_t Maximum() const;
  void Maximum(int32_t maximum);
  int32_t Value() const;
  void Value(int32_t value);
  int32_t LineStep() const;
  int32_t PageStep() const;
  Event<void(Slider&)> ValueChanged;

 protected:
  bool SetProperty(std::string_view name, const Variant& value) override;

 private:
  QSlider* slider_;
};
