#pragma once

#include <functional>

// Whether any process of the group still runs, as ps sees it; a process that has ended and only
// waits to be collected by its parent does not count.
bool groupRuns(int group);

// Kills what is left of a group when the test ends, however it ends, so that a test that fails
// leaves nothing running.
class GroupLeftover {
 public:
  explicit GroupLeftover(int group) : group_(group) {}
  ~GroupLeftover();
  GroupLeftover(const GroupLeftover&) = delete;
  GroupLeftover& operator=(const GroupLeftover&) = delete;

 private:
  int group_;
};

// Polls the condition until it holds; false when it still does not after a generous time, which
// is only a guard against a test that would otherwise hang.
bool eventually(const std::function<bool()>& condition);
