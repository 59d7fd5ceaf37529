#pragma once

#include <filesystem>
#include <string>

// A fresh temporary folder that HOME and XDG_DATA_HOME point into for the object's lifetime, so
// that no test touches the real user's folders. Removed, with everything in it, afterwards.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path dataHome() const { return root_ / "home/.local/share"; }
  // A new folder for a test's own files, outside HOME.
  std::filesystem::path work() const { return root_ / "work"; }

 private:
  std::filesystem::path root_;
  std::string oldHome_, oldDataHome_;
  bool hadHome_ = false, hadDataHome_ = false;
};

// Writes bytes to a file, replacing it.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// The bytes of a file.
std::string readFile(const std::filesystem::path& file);
// A text of numbered lines, "line <first>" to "line <last>", each ending in a line feed.
std::string numberedLines(int first, int last);
