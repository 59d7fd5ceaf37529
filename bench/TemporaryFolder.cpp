/*
 * Creates a uniquely named folder in the system temporary folder with mkdtemp, aborting the
 * process on failure, and removes its whole tree on destruction, ignoring errors.
 */
#include "bench/TemporaryFolder.h"

#include <cstdlib>
#include <system_error>

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  // mkdtemp fills in the trailing XXXXXX of the pattern in place, so the path is read back from
  // the same string.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data()))
    std::abort();
  root_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}
