/*
 * Gives each runtime exception its fixed message; RuntimeException passes its text to
 * std::runtime_error.
 */
#include "runtime/RuntimeException.h"

RuntimeException::RuntimeException(const std::string& message) : std::runtime_error(message) {}

NilObjectException::NilObjectException() : RuntimeException("A Nil object was used.") {}

KeyNotFoundException::KeyNotFoundException() : RuntimeException("The key was not found.") {}
