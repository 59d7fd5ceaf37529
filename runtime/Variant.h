#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "runtime/Color.h"

// A dynamically typed value, which may be Nil (a default-constructed Variant).
class Variant {
 public:
  Variant() = default;
  Variant(bool value) : value_(value) {}
  Variant(int32_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(float value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(Color value) : value_(value) {}

  bool IsNil() const { return std::holds_alternative<std::monostate>(value_); }
  // The value's text: a String as it is, numbers by str(), "True"/"False", a Color's "#RRGGBB";
  // Nil gives the empty text.
  std::string StringValue() const;
  // A Color as it is; any other value read from its text (Color::FromText).
  Color ColorValue() const;

 private:
  std::variant<std::monostate, bool, int32_t, double, float, std::string, Color> value_;
};
