/*
 * Counts the result rows one connection receives, and their bytes, below the Qt driver. The
 * constructor chooses by the type name of the driver's handle: for SQLite it registers a row trace
 * callback that adds straight into counts_; for PostgreSQL it points libpq's trace at a temporary
 * file. collect() parses that file from where it last stopped, each time rows(), bytes() or
 * restart() is called. The destructor removes whichever trace was set before closing the file.
 */
#include "EngineReads.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <QSqlDriver>
#include <cstdlib>
#include <cstring>

namespace dabir::test {

namespace {

// The driver's own handle when it is of the type named (the struct's name: "sqlite3*", "pg_conn*").
template <typename Handle>
Handle* driverHandle(const Connection& connection, const char* typeName) {
    const QSqlDatabase db = connection.database();
    // The handle is a pointer wrapped in a QVariant; its type name is checked before the cast, and
    // any other type gives nullptr.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), typeName) == 0
               ? *static_cast<Handle* const*>(handle.constData())
               : nullptr;
}

int countSqliteRow(unsigned event, void* counts, void* statement, void*) {
    if (event != SQLITE_TRACE_ROW)
        return 0;
    auto* c = static_cast<EngineReads::Counts*>(counts);
    auto* s = static_cast<sqlite3_stmt*>(statement);
    ++c->rows;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
        // Asking a number for its bytes would turn it into text under the driver's feet.
        const int type = sqlite3_column_type(s, i);
        if (type == SQLITE_TEXT || type == SQLITE_BLOB)
            c->bytes += sqlite3_column_bytes(s, i);
        else if (type != SQLITE_NULL)
            c->bytes += 8;
    }
    return 0;
}

}  // namespace

EngineReads::EngineReads(const Connection& connection) {
    if (auto* db = driverHandle<sqlite3>(connection, "sqlite3*")) {
        sqlite_ = db;
        // The callback writes through &counts_, so the trace must be removed before this object
        // goes, as the destructor does.
        sqlite3_trace_v2(db, SQLITE_TRACE_ROW, countSqliteRow, &counts_);
    } else if (auto* pg = driverHandle<PGconn>(connection, "pg_conn*")) {
        // If no temporary file can be made, pg_ stays null and nothing is traced or counted.
        trace_ = std::tmpfile();
        if (trace_) {
            pg_ = pg;
            PQtrace(pg, trace_);
            // Without timestamps each trace line begins with its direction letter, which collect
            // relies on.
            PQsetTraceFlags(pg, PQTRACE_SUPPRESS_TIMESTAMPS);
        }
    }
}

EngineReads::~EngineReads() {
    if (sqlite_)
        sqlite3_trace_v2(static_cast<sqlite3*>(sqlite_), 0, nullptr, nullptr);
    if (pg_)
        PQuntrace(static_cast<PGconn*>(pg_));
    if (trace_)
        std::fclose(trace_);
}

qint64 EngineReads::rows() {
    collect();
    return counts_.rows;
}

qint64 EngineReads::bytes() {
    collect();
    return counts_.bytes;
}

void EngineReads::restart() {
    collect();
    // Collecting first consumes rows already traced, so they are not counted again after the
    // reset.
    counts_ = {};
}

// Counts the data row messages the trace gained since the last look: "B<tab>length<tab>DataRow<tab>...".
void EngineReads::collect() {
    if (!trace_)
        return;
    std::fflush(trace_);
    // Seeking is needed to switch the stream from libpq's writing to reading, and it skips lines
    // already counted.
    std::fseek(trace_, traceRead_, SEEK_SET);
    char* line = nullptr;
    size_t size = 0;
    while (getline(&line, &size, trace_) > 0) {
        if (std::strncmp(line, "B\t", 2) != 0)
            continue;
        char* end = nullptr;
        const long length = std::strtol(line + 2, &end, 10);
        // A line "B\t24\tDataRow\t..." counts one row of 24 bytes.
        if (end && std::strncmp(end, "\tDataRow\t", 9) == 0) {
            ++counts_.rows;
            counts_.bytes += length;
        }
    }
    std::free(line);
    // The read position is kept, then the stream is put back at its end so libpq's later lines are
    // appended rather than written over.
    traceRead_ = std::ftell(trace_);
    std::fseek(trace_, 0, SEEK_END);
}

}  // namespace dabir::test
