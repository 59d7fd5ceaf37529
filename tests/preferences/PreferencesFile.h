#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

// A settings database file seen from outside the store, through SQLite's own API: to prepare a
// file the store did not make and to look at what the store wrote.
class PreferencesFile {
 public:
  using Row = std::vector<std::string>;

  // Opens the file, creating it when it is missing.
  explicit PreferencesFile(const std::filesystem::path& file);
  ~PreferencesFile();
  PreferencesFile(const PreferencesFile&) = delete;
  PreferencesFile& operator=(const PreferencesFile&) = delete;

  // Runs statements; throws with SQLite's message when one fails.
  void exec(const std::string& sql);
  // Every row of a SELECT, each column as text.
  std::vector<Row> query(const std::string& sql);
  // The table's key and value columns, in the order the rows were added.
  std::vector<Row> rows();

 private:
  sqlite3* db_ = nullptr;
};
