#pragma once

#include <sys/resource.h>

#include <vector>

// For the object's lifetime the process has only so many descriptors free, as a program that ran
// out of them would: the others below a lowered limit are taken.
class DescriptorsLeft {
 public:
  explicit DescriptorsLeft(int left);
  ~DescriptorsLeft();
  DescriptorsLeft(const DescriptorsLeft&) = delete;
  DescriptorsLeft& operator=(const DescriptorsLeft&) = delete;

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};
