#pragma once

#include <filesystem>
#include <string>

#include "tests/support/StandInTools.h"

// For the object's lifetime `split` is a stand-in, first on PATH, that holds the command until the
// test lets it go and then runs the real split. It first writes its process group's id, whole
// before the file appears.
class SlowSplit {
 public:
  explicit SlowSplit(const std::filesystem::path& folder);

  void letGo() const;
  // Whether the stand-in has started, and the group it runs in.
  bool started() const;
  int group() const;

 private:
  std::string realPath_;
  StandInTools tools_;
  std::filesystem::path go_, group_;
};
