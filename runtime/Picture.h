#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Color.h"

class QImage;

// A bitmap picture.
class Picture {
 public:
  // A new picture of that size, filled with white.
  Picture(int width, int height);
  explicit Picture(const QImage& image);
  ~Picture();

  int Width() const;
  int Height() const;
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);

  // The picture encoded in a format; "public.png" is the one format. quality -1 is the format's
  // default, 0 to 100 a compression quality. Nil (nullopt) when it cannot be encoded.
  std::optional<std::string> GetData(std::string_view format, int quality) const;
  // A picture read from encoded picture data; Nil for data that is no picture.
  static std::shared_ptr<Picture> FromData(std::string_view data);
  // The application's picture resource of that name; Nil when there is none.
  static std::shared_ptr<Picture> OpenFromApp(std::string_view resourceName);

  const QImage& Image() const;

 private:
  std::unique_ptr<QImage> image_;
};
