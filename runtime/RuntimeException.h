#pragma once

#include <memory>
#include <stdexcept>
#include <string>

// The runtime's exceptions. The system catches none of them itself: an exception that leaves an
// event handler is shown by the runtime's dispatch, one that leaves start-up reaches its guard.
class RuntimeException : public std::runtime_error {
 public:
  explicit RuntimeException(const std::string& message = "");
};

class NilObjectException : public RuntimeException {
 public:
  NilObjectException();
};

class KeyNotFoundException : public RuntimeException {
 public:
  KeyNotFoundException();
};

// Every use of a possibly-Nil object goes through here, so a Nil object raises
// NilObjectException instead of being undefined behaviour.
template <class T>
T& nonNil(const std::shared_ptr<T>& object) {
  if (!object)
    throw NilObjectException();
  return *object;
}
