#include <cmath>
#include <cstdint>

#include "mainwindow/Window1.h"
#include "runtime/RuntimeException.h"
#include "runtime/Text.h"

void Window1::lines_slider_ValueChanged(Slider&) {
  const int32_t v = nonNil(lines_slider()).Value();
  nonNil(lines_field()).Text(str(v));
  const double subFiles =
      std::ceil(static_cast<double>(sourceFileLineCount) / static_cast<double>(v));
  nonNil(analysis())
      .Text("At " + str(v) + " lines per file, you will get " + str(subFiles) + " sub-files.");
}

void Window1::lines_field_LostFocus(TextField&) {
  Slider& slider = nonNil(lines_slider());
  slider.Value(toInt32(val(nonNil(lines_field()).Text())));
  // The slider keeps its value in range and reports no change when it stays the same, so the
  // typed text may still stand; the field must show what the split will use.
  nonNil(lines_field()).Text(str(slider.Value()));
}

// A huge file's range reaches the largest Integer, so a step is taken in 64 bits; the slider
// then keeps the value within its range.
void Window1::UpDownArrows1_Down(UpDownArrows&) {
  Slider& slider = nonNil(lines_slider());
  slider.Value(toInt32(int64_t{slider.Value()} - 1));
}

void Window1::UpDownArrows1_Up(UpDownArrows&) {
  Slider& slider = nonNil(lines_slider());
  slider.Value(toInt32(int64_t{slider.Value()} + 1));
}
