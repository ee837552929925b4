#pragma once

#include <QString>
#include <optional>

namespace dabir {
class Connection;
}

namespace dabir::history {

// The chain over the history: each row's seal is a hash (libsodium's generic hash) over the previous row's
// hash and the row's own content, kept in the seal table. The program's login only adds seals; nothing in
// the program changes or removes a history row or a seal.

// Seals the rows written since the last seal, in the order of their numbers, up to `limit` rows. Returns how
// many were sealed; 0 also when another workstation is sealing at the moment (PostgreSQL).
int sealPending(const Connection& connection, int limit = 10000);

// Where a check found the chain broken.
struct ChainBreak {
    enum class Kind {
        Altered,   // the row's content, or a row before it, differs from what was sealed
        Removed,   // a sealed row is gone
        Inserted,  // a row without a seal stands among sealed ones
    };
    Kind kind;
    qint64 row;  // the history row's number
};

// What a break of that kind means, in the admin tool's words: "was removed".
QString describe(ChainBreak::Kind kind);

struct ChainReport {
    qint64 rows = 0;      // history rows read
    qint64 sealed = 0;    // of which sealed
    qint64 unsealed = 0;  // rows after the last seal, not sealed yet
    std::optional<ChainBreak> firstBreak;
};

// Reads the whole history and its seals, in slices, and checks the chain from its start.
ChainReport verifyChain(const Connection& connection);

}  // namespace dabir::history
