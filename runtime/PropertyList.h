#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"

// A window's or control's layout: name/value pairs, applied in order by one setter. Colours are
// Color values, numbers Integers, flags Booleans, texts Strings.
struct Property {
  std::string name;
  Variant value;
};
using PropertyList = std::vector<Property>;
