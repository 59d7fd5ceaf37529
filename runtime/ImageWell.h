#pragma once

#include <memory>

#include "runtime/Picture.h"
#include "runtime/RectControl.h"

// Shows a picture centred, scaled down to fit when it is larger than the well; Nil shows nothing.
class ImageWell : public RectControl {
 public:
  explicit ImageWell(Window& window);
  std::shared_ptr<Picture> Image() const { return image_; }
  void Image(std::shared_ptr<Picture> picture);

 private:
  std::shared_ptr<Picture> image_;
};
