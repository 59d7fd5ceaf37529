#pragma once

#include <cstdint>
#include <string>

#include "runtime/PropertyList.h"

// A window's layout: what differs from window to window. properties() gives the whole list in
// the order the window takes it.
struct WindowLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t frame = 0;
  std::string title{};
  bool resizeable = false;
  bool composite = false;
  bool visible = false;
  bool liveResize = false;

  PropertyList properties() const;
};
