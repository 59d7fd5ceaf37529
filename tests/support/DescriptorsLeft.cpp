/*
 * Lowers the open-file limit, fills every free descriptor below it with /dev/null, then closes
 * just the number asked for; the destructor closes the rest and restores the limit.
 */
#include "tests/support/DescriptorsLeft.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

DescriptorsLeft::DescriptorsLeft(int left) {
  getrlimit(RLIMIT_NOFILE, &saved_);
  rlimit few = saved_;
  // Capped at 256, so filling every free slot takes only a few hundred opens.
  few.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
  setrlimit(RLIMIT_NOFILE, &few);
  for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
    taken_.push_back(descriptor);
  for (; left > 0 && !taken_.empty(); --left) {
    ::close(taken_.back());
    taken_.pop_back();
  }
}

DescriptorsLeft::~DescriptorsLeft() {
  for (const int descriptor : taken_)
    ::close(descriptor);
  setrlimit(RLIMIT_NOFILE, &saved_);
}
