/*
 * Wraps a horizontal QSlider, made in the window's content area, and passes range, value and steps
 * straight through to Qt. Property names that SetProperty does not know fall through to
 * RectControl.
 */
#include "runtime/Slider.h"

#include <QSlider>

#include "runtime/Dispatch.h"
#include "runtime/PropertyValue.h"
#include "runtime/Window.h"

Slider::Slider(Window& window)
    : RectControl(window, new QSlider(Qt::Horizontal, window.content())),
      slider_(static_cast<QSlider*>(widget())) {
  // Qt emits this only when the value really changes, from code or by the user; the handler runs
  // through RuntimeDispatch, and is skipped when none is bound.
  QObject::connect(slider_, &QSlider::valueChanged, [this] {
    if (ValueChanged.IsBound())
      RuntimeDispatch([this] { ValueChanged.Raise(*this); });
  });
}

int32_t Slider::Minimum() const {
  return slider_->minimum();
}
void Slider::Minimum(int32_t minimum) {
  slider_->setMinimum(minimum);
}
int32_t Slider::Maximum() const {
  return slider_->maximum();
}
void Slider::Maximum(int32_t maximum) {
  slider_->setMaximum(maximum);
}
int32_t Slider::Value() const {
  return slider_->value();
}
void Slider::Value(int32_t value) {
  slider_->setValue(value);
}
int32_t Slider::LineStep() const {
  return slider_->singleStep();
}
int32_t Slider::PageStep() const {
  return slider_->pageStep();
}

bool Slider::SetProperty(std::string_view name, const Variant& value) {
  if (name == "Minimum") {
    Minimum(propertyInteger(value));
  } else if (name == "Maximum") {
    Maximum(propertyInteger(value));
  } else if (name == "Value") {
    Value(propertyInteger(value));
  } else if (name == "LineStep") {
    slider_->setSingleStep(propertyInteger(value));
  } else if (name == "PageStep") {
    slider_->setPageStep(propertyInteger(value));
  } else if (name == "LiveScroll") {
    // With tracking off, Qt emits valueChanged only when a drag is released, so ValueChanged is
    // not raised while dragging.
    slider_->setTracking(propertyBoolean(value));
  } else {
    return RectControl::SetProperty(name, value);
  }
  return true;
}
