#pragma once

#include "data/Connection.h"

#include <QtGlobal>
#include <cstdio>

namespace dabir::test {

// Counts the result rows an engine hands one connection, and their bytes, for as long as the object lives:
// what a window really reads, seen below the Qt driver. SQLite reports each row as its statement steps (the
// bytes are those of its text and picture values, eight for a number); PostgreSQL's client library traces
// its messages, and every data row message counts with its length on the wire. Another engine counts nothing.
class EngineReads {
public:
    explicit EngineReads(const Connection& connection);
    ~EngineReads();
    EngineReads(const EngineReads&) = delete;
    EngineReads& operator=(const EngineReads&) = delete;

    // What was read since the object was made or last restarted.
    qint64 rows();
    qint64 bytes();
    void restart();

    struct Counts {
        qint64 rows = 0;
        qint64 bytes = 0;
    };

private:
    void collect();

    void* sqlite_ = nullptr;
    void* pg_ = nullptr;
    std::FILE* trace_ = nullptr;
    long traceRead_ = 0;  // where the part of the trace not counted yet begins
    Counts counts_;
};

}  // namespace dabir::test
