#include "infowindows/AppIconPicture.h"

std::shared_ptr<Picture> AppIconPicture() {
  // Never released: the icon stays until the process ends.
  static std::shared_ptr<Picture> icon;
  if (!icon)
    icon = Picture::OpenFromApp("vardle icon 160 png.png");
  return icon;
}
