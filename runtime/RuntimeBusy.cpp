#include "runtime/RuntimeBusy.h"

#include <deque>
#include <utility>

#include "runtime/Dispatch.h"

namespace {
int depth = 0;
std::deque<std::function<void()>> waiting;

void runWaiting() {
  // Each request is a handler of its own: what it asks for meanwhile queues behind the rest and
  // runs when it returns.
  while (depth == 0 && !waiting.empty()) {
    auto request = std::move(waiting.front());
    waiting.pop_front();
    RuntimeDispatch(request);
  }
}
}  // namespace

RuntimeBusy::RuntimeBusy() {
  ++depth;
}

RuntimeBusy::~RuntimeBusy() {
  if (--depth == 0)
    runWaiting();
}

void RuntimeBusy::WhenIdle(std::function<void()> request) {
  waiting.push_back(std::move(request));
  runWaiting();
}
