/*
 * Both readers go through the value's text, so "True" or any nonzero number reads as true.
 */
#include "runtime/PropertyValue.h"

#include "runtime/Text.h"

int32_t propertyInteger(const Variant& value) {
  return toInt32(val(value.StringValue()));
}

bool propertyBoolean(const Variant& value) {
  const std::string text = value.StringValue();
  return textEquals(text, "True") || val(text) != 0;
}
