#pragma once

#include <cstdint>
#include <string>

// An opaque RGB colour. Its text is "#RRGGBB"; layouts give colours as 0xRRGGBB.
class Color {
 public:
  constexpr Color() = default;
  constexpr Color(uint8_t red, uint8_t green, uint8_t blue)
      : red_(red), green_(green), blue_(blue) {}
  static constexpr Color FromRGB(uint32_t rgb) {
    return Color(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                 static_cast<uint8_t>(rgb));
  }

  constexpr uint8_t Red() const { return red_; }
  constexpr uint8_t Green() const { return green_; }
  constexpr uint8_t Blue() const { return blue_; }
  constexpr uint32_t RGB() const {
    return (uint32_t{red_} << 16) | (uint32_t{green_} << 8) | blue_;
  }

  std::string Text() const;
  // Reads "#RRGGBB" (also "&hRRGGBB" or a decimal 0xRRGGBB value); any other text gives black.
  static Color FromText(std::string_view text);

  friend constexpr bool operator==(Color, Color) = default;

 private:
  uint8_t red_ = 0;
  uint8_t green_ = 0;
  uint8_t blue_ = 0;
};
