#pragma once

#include <exception>
#include <functional>
#include <string>

// Runs an event handler for the runtime. An exception that leaves the handler is shown in a
// message box (through the Desktop) and the application goes on. Close and quit requests that
// arrive while it runs are carried out when the outermost handler has returned (RuntimeBusy).
void RuntimeDispatch(const std::function<void()>& handler);

// The text that the runtime shows for an exception that nothing handled, naming its class:
// "An exception of class NilObjectException was not handled: A Nil object was used."
std::string RuntimeExceptionText(const std::exception& exception);
