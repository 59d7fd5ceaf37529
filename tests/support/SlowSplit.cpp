/*
 * Adds a `split` script that records its process group, waits for the go file, then execs the real
 * split. started() and group() read the recorded file; letGo() creates the go file.
 */
#include "tests/support/SlowSplit.h"

#include <cstdlib>

#include "runtime/Shell.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

SlowSplit::SlowSplit(const fs::path& folder)
    : realPath_(std::getenv("PATH")),
      tools_(folder / "bin"),
      go_(folder / "go"),
      group_(folder / "group") {
  const std::string written = ShellWord(group_.string() + ".new");
  // Written to group.new and then renamed, so started() never sees a half-written id.
  tools_.add("split", "ps -o pgid= -p $$ > " + written + " && mv " + written + " " +
                          ShellWord(group_.string()) + "\nwhile [ ! -e " + ShellWord(go_.string()) +
                          " ]; do sleep 0.01; done\nPATH=" + ShellWord(realPath_) +
                          " exec split \"$@\"");
}

void SlowSplit::letGo() const {
  writeFile(go_, "");
}

bool SlowSplit::started() const {
  return fs::exists(group_);
}

int SlowSplit::group() const {
  return std::stoi(readFile(group_));
}
