#pragma once

#include <cstdint>

#include "runtime/Variant.h"

// A property list's value read as the type a setter takes. Layouts give numbers as Integers and
// flags as Booleans; reading through the value's text also takes "12" or "True" as given.
int32_t propertyInteger(const Variant& value);
bool propertyBoolean(const Variant& value);
