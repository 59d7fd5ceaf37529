#pragma once

#include <filesystem>
#include <string>

// Small scripts first on PATH for the object's lifetime, standing in for the tools of their
// names; PATH is put back afterwards.
class StandInTools {
 public:
  // The scripts go into folder, which is made if needed.
  explicit StandInTools(const std::filesystem::path& folder);
  ~StandInTools();
  StandInTools(const StandInTools&) = delete;
  StandInTools& operator=(const StandInTools&) = delete;

  // A tool run by /bin/sh with that body.
  void add(const std::string& name, const std::string& body) const;

 private:
  std::filesystem::path folder_;
  std::string oldPath_;
};
