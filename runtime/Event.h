#pragma once

#include <functional>
#include <utility>

// One event of a control or window, bound to at most one handler. Raising an unbound event does
// nothing (and gives a default result).
template <class Signature>
class Event;

template <class R, class... Args>
class Event<R(Args...)> {
 public:
  using Handler = std::function<R(Args...)>;

  void Bind(Handler handler) { handler_ = std::move(handler); }
  bool IsBound() const { return static_cast<bool>(handler_); }
  R Raise(Args... args) const {
    if (!handler_)
      return R();
    return handler_(std::forward<Args>(args)...);
  }

 private:
  Handler handler_;
};
