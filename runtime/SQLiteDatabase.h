#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/FolderItem.h"

struct sqlite3;
struct sqlite3_stmt;

class DatabaseField {
 public:
  explicit DatabaseField(std::string value) : value_(std::move(value)) {}
  // The field's value as text (NULL gives the empty text).
  const std::string& StringValue() const { return value_; }

 private:
  std::string value_;
};

// The rows of one SELECT, read in full, standing on the first row.
class RecordSet {
 public:
  RecordSet(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows);

  int32_t RecordCount() const;
  // The named column of the current row; Nil for an unknown column or when there is no row.
  std::shared_ptr<DatabaseField> Field(std::string_view column) const;

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// An SQLite database file. Statements take their values as bound text parameters (?1, ?2, ...),
// never spliced into the SQL.
class SQLiteDatabase {
 public:
  SQLiteDatabase() = default;
  ~SQLiteDatabase();
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  void DatabaseFile(std::shared_ptr<FolderItem> file);
  std::shared_ptr<FolderItem> DatabaseFile() const { return file_; }

  // Makes a new, empty database file at DatabaseFile and connects to it; false when the file
  // exists already or cannot be made.
  bool CreateDatabaseFile();
  // Opens the existing DatabaseFile (never creates it) and checks that it is a database; true
  // when the database can be used. Once connected, it stays connected. A statement waits up to
  // five seconds for a lock that another connection holds before it fails.
  bool Connect();

  void SQLExecute(std::string_view sql, const std::vector<std::string>& parameters = {});
  // Nil when the statement failed.
  std::shared_ptr<RecordSet> SQLSelect(std::string_view sql,
                                       const std::vector<std::string>& parameters = {});

  // Whether the last statement failed, and the database's own text for the failure.
  bool Error() const { return !errorMessage_.empty(); }
  const std::string& ErrorMessage() const { return errorMessage_; }

 private:
  bool open(int flags);
  void close();
  void fail(std::string message);
  sqlite3_stmt* prepared(std::string_view sql);

  std::shared_ptr<FolderItem> file_;
  sqlite3* db_ = nullptr;
  // Compiled statements by their text, while connected.
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
  std::string errorMessage_;
};
