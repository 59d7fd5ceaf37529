/*
 * Prepends a scratch folder to PATH for the object's lifetime and writes /bin/sh scripts into it
 * that shadow commands of the same name.
 */
#include "tests/support/StandInTools.h"

#include <cstdlib>

#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

StandInTools::StandInTools(const fs::path& folder) : folder_(folder) {
  fs::create_directories(folder_);
  const char* path = std::getenv("PATH");
  // With PATH unset, falls back to /usr/bin:/bin so the usual tools are still found.
  oldPath_ = path ? path : "/usr/bin:/bin";
  setenv("PATH", (folder_.string() + ":" + oldPath_).c_str(), 1);
}

StandInTools::~StandInTools() {
  setenv("PATH", oldPath_.c_str(), 1);
}

void StandInTools::add(const std::string& name, const std::string& body) const {
  const fs::path tool = folder_ / name;
  writeFile(tool, "#!/bin/sh\n" + body + "\n");
  // owner_all replaces the mode with owner-only read, write and execute, so the shell can run it.
  fs::permissions(tool, fs::perms::owner_all);
}
