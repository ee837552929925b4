/*
 * Reads and writes the four right columns on the current row of the users table as texts, using
 * the shared right-text rule. granted maps a right to its column and tests that column's text.
 * flipRight, tickRight and grantTheOthers all write through writeRight.
 */
#include "UsersRights.h"

#include "data/Dataset.h"
#include "data/security/RightTexts.h"

namespace dabir::users {

namespace {

void writeRight(Dataset& users, Right right, bool value) {
    // Only a browsing table is put into edit first; a table already editing or inserting keeps its
    // state and is written as it is.
    if (users.state() == Dataset::State::Browse)
        users.edit();
    users.setValue(rightColumn(right), security::rightText(value));
}

}  // namespace

QString rightColumn(Right right) {
    switch (right) {
        case Right::Insert:
            return QStringLiteral("insert");
        case Right::Read:
            return QStringLiteral("read");
        case Right::Delete:
            return QStringLiteral("delet");
        case Right::All:
            return QStringLiteral("all");
    }
    // Reached only for a value outside the four enumerators, which gets the empty column name.
    return {};
}

bool granted(const Dataset& users, Right right) {
    return security::rightReadsTrue(users.text(rightColumn(right)));
}

void flipRight(Dataset& users, Right right) {
    writeRight(users, right, !granted(users, right));
}

void tickRight(Dataset& users, Right right) {
    if (!granted(users, right))
        writeRight(users, right, true);
}

void grantTheOthers(Dataset& users) {
    for (const Right right : {Right::Delete, Right::Insert, Right::Read}) writeRight(users, right, true);
}

}  // namespace dabir::users
