/*
 * Owns one compiled SQL statement and the result code of its latest step. A caller checks ok(),
 * binds values, then either calls run() or loops on next() and reads columns of the current row;
 * reset() comes before each reuse. Parameters are numbered from 1, columns from 0.
 */
#include "engine/storage/statement.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

static_assert(SQLITE_DONE == 101, "done() compares with SQLite's end-of-rows code");

std::string QuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + '"';
}

Statement::Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), lastRc_(other.lastRc_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // Releasing the old statement here lets Storage assign {} to drop its statements before it
        // closes the connection.
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        lastRc_ = other.lastRc_;
    }
    return *this;
}

Statement& Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bindings; once cleared, a parameter that is not bound again reads as
    // NULL.
    sqlite3_clear_bindings(stmt_);
    lastRc_ = 0;
    return *this;
}

Statement& Statement::bind(int index, int32_t value) {
    sqlite3_bind_int(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end before the step. A view
    // whose data() is null binds NULL, not an empty text.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

int Statement::run() {
    lastRc_ = sqlite3_step(stmt_);
    // Bindings survive this, and lastRc_ already holds the step's own code.
    sqlite3_reset(stmt_);
    return lastRc_;
}

bool Statement::next() {
    lastRc_ = sqlite3_step(stmt_);
    return lastRc_ == SQLITE_ROW;
}

int Statement::columnType(int col) const { return sqlite3_column_type(stmt_, col); }
int32_t Statement::columnInt(int col) const { return sqlite3_column_int(stmt_, col); }
int64_t Statement::columnInt64(int col) const { return sqlite3_column_int64(stmt_, col); }
double Statement::columnDouble(int col) const { return sqlite3_column_double(stmt_, col); }

std::string Statement::columnText(int col) const {
    // The text is fetched before its length, because this call may convert the value and change
    // its byte count. NULL comes back as an empty string; only columnType() tells them apart, and
    // it must be asked first.
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return std::string(p ? p : "", p ? static_cast<size_t>(sqlite3_column_bytes(stmt_, col)) : 0);
}

}  // namespace engine
