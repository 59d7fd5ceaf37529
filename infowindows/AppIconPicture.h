#pragma once

#include <memory>

#include "runtime/Picture.h"

// The application icon for the About window: opened on first use and kept for the life of the
// process. A failed open is not remembered: every call tries again until the icon opens.
std::shared_ptr<Picture> AppIconPicture();
