#pragma once
// The one SQLite statement wrapper: prepared once, reset and rebound for every use, finalized
// with its owner. Every statement of the storage service and of the game-data store goes
// through it.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A name (table, column) as an SQL identifier: in double quotes, each quote inside doubled.
// Names read from a file are never pasted into SQL any other way.
std::string QuoteIdentifier(std::string_view name);

class Statement {
public:
    Statement() = default;
    // Prepares `sql` on `db`; ok() tells whether it worked (the connection holds the error).
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // Clears the previous run and its bindings.
    Statement& reset();
    Statement& bind(int index, int32_t value);
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bindNull(int index);

    // Runs a statement that returns no rows, then resets it so that no finished statement
    // lingers into a commit. Returns the SQLite result code (SQLITE_DONE on success).
    int run();
    // Steps once: true for a row; false at the end or on an error (see done()).
    bool next();
    // After next() returned false: whether it was the end rather than an error.
    bool done() const { return lastRc_ == 101; }  // SQLITE_DONE
    int lastCode() const { return lastRc_; }

    int columnType(int col) const;
    int32_t columnInt(int col) const;
    int64_t columnInt64(int col) const;
    double columnDouble(int col) const;
    // The column's text with its full length (a NUL inside stays in).
    std::string columnText(int col) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    int lastRc_ = 0;
};

}  // namespace engine
