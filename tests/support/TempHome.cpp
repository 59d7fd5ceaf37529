/*
 * Creates a unique temporary root with mkdtemp and builds home, its .local/share and Documents,
 * plus a separate work folder. It then points HOME and XDG_DATA_HOME into the root, remembering
 * whether each was set. The destructor restores or unsets both variables and deletes the tree.
 * writeFile, readFile and numberedLines are file helpers tests use alongside it.
 */
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
bool saveEnv(const char* name, std::string& value) {
  const char* old = std::getenv(name);
  if (old)
    value = old;
  // Reports whether the variable was set at all, so an unset one is unset again rather than set to
  // an empty value.
  return old != nullptr;
}
void restoreEnv(const char* name, bool had, const std::string& value) {
  if (had)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}
}  // namespace

TempHome::TempHome() {
  std::string pattern = (fs::temp_directory_path() / "vardle-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so afterwards the buffer holds the created folder's
  // name.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  fs::create_directories(dataHome());
  fs::create_directories(home() / "Documents");
  fs::create_directories(work());
  // Saved only after the folders are made, so a throw from create_directories leaves the
  // environment untouched.
  hadHome_ = saveEnv("HOME", oldHome_);
  hadDataHome_ = saveEnv("XDG_DATA_HOME", oldDataHome_);
  setenv("HOME", home().c_str(), 1);
  setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
}

TempHome::~TempHome() {
  restoreEnv("HOME", hadHome_, oldHome_);
  restoreEnv("XDG_DATA_HOME", hadDataHome_, oldDataHome_);
  std::error_code ignored;
  // Owner rights are added back on the root in case a test removed them. Errors are ignored, since
  // throwing from a destructor would end the program.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Checked after writing, so a failed open and a failed write both throw.
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string numberedLines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}
