/*
 * Text and colour readings of a Variant: StringValue visits each alternative with its own
 * conversion, and ColorValue takes a held Color or parses StringValue's result.
 */
#include "runtime/Variant.h"

#include "runtime/Text.h"

namespace {
// Merges several lambdas into one visitor for std::visit, one overload per alternative.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
}  // namespace

std::string Variant::StringValue() const {
  return std::visit(
      Overloaded{
          [](std::monostate) { return std::string(); }, [](bool value) { return boolText(value); },
          [](int32_t value) { return str(value); }, [](double value) { return str(value); },
          [](float value) { return str(value); }, [](const std::string& value) { return value; },
          [](Color value) { return value.Text(); }},
      value_);
}

Color Variant::ColorValue() const {
  if (const Color* color = std::get_if<Color>(&value_))
    return *color;
  return Color::FromText(StringValue());
}
