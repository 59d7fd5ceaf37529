/*
 * Wraps one SQLite connection for tests and turns every failing SQLite call into a
 * std::runtime_error carrying SQLite's message. The constructor opens the connection and the
 * destructor closes it. exec runs statements without reading results, query collects each row as
 * strings, and rows reads the preferences table through query.
 */
#include "tests/preferences/PreferencesFile.h"

#include <sqlite3.h>

#include <stdexcept>

PreferencesFile::PreferencesFile(const std::filesystem::path& file) {
  // A failed open can still leave a handle, so the message is copied first and the handle is
  // closed before throwing.
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    throw std::runtime_error(message);
  }
}

PreferencesFile::~PreferencesFile() {
  sqlite3_close(db_);
}

void PreferencesFile::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

std::vector<PreferencesFile::Row> PreferencesFile::query(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  std::vector<Row> rows;
  int status;
  while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
    Row& row = rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      // A NULL column becomes "", so NULL and empty text look the same. The byte count keeps any
      // embedded zero bytes.
      row.emplace_back(text ? std::string(text, sqlite3_column_bytes(statement, i)) : "");
    }
  }
  // Any stop other than SQLITE_DONE is an error. The statement is finalized on both paths, so
  // throwing does not leak it.
  const std::string message = status == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_finalize(statement);
  if (!message.empty())
    throw std::runtime_error(message);
  return rows;
}

std::vector<PreferencesFile::Row> PreferencesFile::rows() {
  // Rows come back ordered by id.
  return query("SELECT key,value FROM tblPreferences ORDER BY id");
}
