#pragma once

#include <utility>

// The exit list's way of letting go of a global: the global is empty before what it held is
// released, so nothing freed on the way can reach the old value through it.
template <class T>
void releaseGlobal(T& global) {
  T held = std::exchange(global, T{});
}
