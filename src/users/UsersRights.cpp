#include "UsersRights.h"

#include "data/Dataset.h"

namespace dabir::users {

namespace {

void writeText(Dataset& users, const QString& column, const QString& text) {
    if (users.state() == Dataset::State::Browse)
        users.edit();
    users.setValue(column, text);
}

}  // namespace

QString rightColumn(Right right) {
    switch (right) {
        case Right::Insert: return QStringLiteral("insert");
        case Right::Read: return QStringLiteral("read");
        case Right::Delete: return QStringLiteral("delet");
        case Right::All: return QStringLiteral("all");
    }
    return {};
}

bool grantedExactly(const QString& text) { return text == QLatin1String("true"); }

bool readsTrue(const QString& text) { return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

void flipRight(Dataset& users, Right right) {
    const QString column = rightColumn(right);
    writeText(users, column, readsTrue(users.text(column)) ? QStringLiteral("False") : QStringLiteral("True"));
}

void tickRight(Dataset& users, Right right) {
    const QString column = rightColumn(right);
    if (!readsTrue(users.text(column)))
        writeText(users, column, QStringLiteral("True"));
}

void grantTheOthers(Dataset& users) {
    for (const Right right : {Right::Delete, Right::Insert, Right::Read})
        writeText(users, rightColumn(right), QStringLiteral("true"));
}

}  // namespace dabir::users
