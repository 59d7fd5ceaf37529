/*
 * Converts a Color to and from text: Text writes "#RRGGBB" in upper-case hex, and FromText reads
 * hex after "#" or "&h", otherwise decimal.
 */
#include "runtime/Color.h"

#include <charconv>
#include <cstdio>

#include "runtime/Text.h"

std::string Color::Text() const {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", red_, green_, blue_);
  return text;
}

Color Color::FromText(std::string_view text) {
  int base = 16;
  if (text.starts_with('#')) {
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) {
    text.remove_prefix(2);
  } else {
    base = 10;
  }
  uint32_t rgb = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rgb, base);
  // A parse error or any trailing character gives black: for "#12G", parsing stops at G, so
  // Color() is returned.
  if (error != std::errc() || end != text.data() + text.size())
    return Color();
  return FromRGB(rgb);
}
