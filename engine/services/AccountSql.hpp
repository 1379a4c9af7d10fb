#pragma once
// The account file's SQL helpers, shared by the account and social services (worker only): prepared statements
// with bound values, and plain statements without outside text.
#include <sqlite3.h>

#include <string>

#include "engine/core/Log.hpp"

namespace leap::accountsql {

// A prepared statement with bound values; finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& text(int i, const std::string& v) {
    if (ok()) rc_ = sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& blob(int i, const std::string& v) {
    if (ok()) rc_ = sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& integer(int i, long long v) {
    if (ok()) rc_ = sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& null(int i) {
    if (ok()) rc_ = sqlite3_bind_null(stmt_, i);
    return *this;
  }
  // Steps once: true on a row; false when done or failed (see ok()).
  bool row() {
    if (!ok()) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    rc_ = rc == SQLITE_DONE ? SQLITE_OK : rc;
    return false;
  }
  // Runs a statement without rows; false when it failed.
  bool done() {
    row();
    return ok();
  }
  std::string columnText(int i) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
  }
  bool columnNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* raw() const { return stmt_; }
  std::string error() const { return str(sqlite3_errstr(rc_), " (", sqlite3_errmsg(db_), ")"); }
  int code() const { return rc_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

inline bool exec(sqlite3* db, const std::string& sql, std::string* error = nullptr) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK && error) *error = err ? err : sqlite3_errstr(rc);
  sqlite3_free(err);
  return rc == SQLITE_OK;
}

}  // namespace leap::accountsql
