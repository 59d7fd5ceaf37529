#include "runtime/Dispatch.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "runtime/Desktop.h"
#include "runtime/RuntimeBusy.h"
#include "runtime/RuntimeException.h"

namespace {
// The runtime's own exceptions by the names the system knows them by; anything else by its C++
// type, which is what a developer needs to find it.
std::string className(const std::exception& exception) {
  if (dynamic_cast<const NilObjectException*>(&exception))
    return "NilObjectException";
  if (dynamic_cast<const KeyNotFoundException*>(&exception))
    return "KeyNotFoundException";
  if (dynamic_cast<const RuntimeException*>(&exception))
    return "RuntimeException";
  const char* mangled = typeid(exception).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? demangled.get() : mangled;
}
}  // namespace

std::string RuntimeExceptionText(const std::exception& exception) {
  return "An exception of class " + className(exception) + " was not handled: " + exception.what();
}

void RuntimeDispatch(const std::function<void()>& handler) {
  RuntimeBusy busy;
  try {
    handler();
  } catch (const std::exception& exception) {
    RuntimeMsgBox(RuntimeExceptionText(exception));
  } catch (...) {
    RuntimeMsgBox("An exception was not handled.");
  }
}
