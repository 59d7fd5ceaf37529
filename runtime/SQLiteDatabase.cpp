#include "runtime/SQLiteDatabase.h"

#include <sqlite3.h>

#include <algorithm>

#include "runtime/Text.h"

RecordSet::RecordSet(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

int32_t RecordSet::RecordCount() const {
  return toInt32(static_cast<int64_t>(rows_.size()));
}

std::shared_ptr<DatabaseField> RecordSet::Field(std::string_view column) const {
  auto found = std::find(columns_.begin(), columns_.end(), column);
  if (found == columns_.end() || rows_.empty())
    return nullptr;
  return std::make_shared<DatabaseField>(rows_.front()[found - columns_.begin()]);
}

namespace {
constexpr int busyTimeoutMilliseconds = 5000;

// Binds a cached statement's parameters for one run, and resets it afterwards: a statement left
// stepping would keep its read open, and a later write would start from a stale snapshot.
class StatementRun {
 public:
  explicit StatementRun(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementRun() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;

  // The texts stay where they are until the run ends, when the bindings are cleared: SQLite
  // needs no copy of them.
  bool bind(const std::vector<std::string>& parameters) {
    for (size_t i = 0; i < parameters.size(); ++i) {
      const std::string& text = parameters[i];
      if (sqlite3_bind_text(statement_, static_cast<int>(i + 1), text.data(),
                            static_cast<int>(text.size()), SQLITE_STATIC) != SQLITE_OK)
        return false;
    }
    return true;
  }

 private:
  sqlite3_stmt* statement_;
};

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}
}  // namespace

SQLiteDatabase::~SQLiteDatabase() {
  close();
}

void SQLiteDatabase::DatabaseFile(std::shared_ptr<FolderItem> file) {
  close();
  file_ = std::move(file);
}

bool SQLiteDatabase::CreateDatabaseFile() {
  if (!file_ || file_->Exists())
    return false;
  close();
  return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool SQLiteDatabase::Connect() {
  if (db_)
    return true;
  if (!file_)
    return false;
  return open(SQLITE_OPEN_READWRITE);
}

bool SQLiteDatabase::open(int flags) {
  errorMessage_.clear();
  if (sqlite3_open_v2(file_->NativePath().c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    fail(sqlite3_errmsg(db_));
    close();
    return false;
  }
  // Another running copy may hold the write lock for a moment: a statement waits for it rather
  // than fail at once and lose a write without a word. With the write-ahead log readers never
  // wait for a writer; and as a write runs either as a statement on its own or in a transaction
  // begun IMMEDIATE, and no record set keeps a read open, a write never starts from a stale
  // snapshot, the one case that no wait cures.
  sqlite3_busy_timeout(db_, busyTimeoutMilliseconds);
  // Opening is lazy: reading the schema is what tells a database from any other file.
  char* message = nullptr;
  if (sqlite3_exec(db_, "PRAGMA schema_version;", nullptr, nullptr, &message) != SQLITE_OK) {
    fail(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    close();
    return false;
  }
  // A write-ahead log synced at checkpoints keeps a small write well under a millisecond instead
  // of several disk syncs per statement; a crash can lose the last write, never the file.
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
               nullptr);
  return true;
}

void SQLiteDatabase::close() {
  for (const auto& [sql, statement] : statements_)
    sqlite3_finalize(statement);
  statements_.clear();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// The store runs the same few statements again and again: each is compiled once per connection.
sqlite3_stmt* SQLiteDatabase::prepared(std::string_view sql) {
  if (const auto found = statements_.find(sql); found != statements_.end())
    return found->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement, nullptr) != SQLITE_OK ||
      !statement)
    return nullptr;
  statements_.emplace(std::string(sql), statement);
  return statement;
}

void SQLiteDatabase::fail(std::string message) {
  errorMessage_ = message.empty() ? "unknown database error" : std::move(message);
}

void SQLiteDatabase::SQLExecute(std::string_view sql, const std::vector<std::string>& parameters) {
  SQLSelect(sql, parameters);
}

std::shared_ptr<RecordSet> SQLiteDatabase::SQLSelect(std::string_view sql,
                                                     const std::vector<std::string>& parameters) {
  errorMessage_.clear();
  if (!db_) {
    fail("The database is not connected.");
    return nullptr;
  }
  sqlite3_stmt* statement = prepared(sql);
  if (!statement) {
    fail(sqlite3_errmsg(db_));
    return nullptr;
  }
  StatementRun run(statement);
  if (!run.bind(parameters)) {
    fail(sqlite3_errmsg(db_));
    return nullptr;
  }
  std::vector<std::string> columns;
  for (int i = 0, count = sqlite3_column_count(statement); i < count; ++i)
    columns.emplace_back(sqlite3_column_name(statement, i));

  std::vector<std::vector<std::string>> rows;
  int status;
  while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
    auto& row = rows.emplace_back();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
      row.push_back(columnText(statement, i));
  }
  if (status != SQLITE_DONE) {
    fail(sqlite3_errmsg(db_));
    return nullptr;
  }
  return std::make_shared<RecordSet>(std::move(columns), std::move(rows));
}
