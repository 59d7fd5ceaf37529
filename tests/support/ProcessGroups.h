#pragma once

#include <functional>

// Whether any process of the group still runs, as ps sees it; a process that has ended and only
// waits to be collected by its parent does not count.
bool groupRuns(int group);

// Polls the condition until it holds; false when it still does not after a generous time, which
// is only a guard against a test that would otherwise hang.
bool eventually(const std::function<bool()>& condition);
