#pragma once

#include <functional>

// Marks the runtime as inside an event handler or a wait (a command, a modal box) for its
// lifetime; nested ones count. A close or quit request that arrives meanwhile must neither be
// lost nor end the work half-way, so it is kept and carried out, in order, once the last one
// has gone.
class RuntimeBusy {
 public:
  RuntimeBusy();
  ~RuntimeBusy();
  RuntimeBusy(const RuntimeBusy&) = delete;
  RuntimeBusy& operator=(const RuntimeBusy&) = delete;

  // Runs the request at once when nothing is busy, else when the outermost busy scope ends.
  // The request runs as an event handler: an exception that leaves it is shown.
  static void WhenIdle(std::function<void()> request);
};
