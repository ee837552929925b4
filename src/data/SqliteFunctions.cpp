#include "data/SqliteFunctions.h"

#include "data/DataError.h"
#include "data/filter/TextFold.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace dabir {

namespace {

void foldText(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const void* text = sqlite3_value_text16(values[0]);
    const int bytes = sqlite3_value_bytes16(values[0]);
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const QString folded = filter::foldedText(
        QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(bytes / sizeof(QChar))));
    sqlite3_result_text16(context, folded.constData(), static_cast<int>(folded.size() * sizeof(QChar)),
                          SQLITE_TRANSIENT);
}

}  // namespace

void addSqliteFunctions(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3* sqlite = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3* const*>(handle.constData())
                          : nullptr;
    if (!sqlite)
        throw DataError(QStringLiteral("The SQLite driver gives no database handle"));
    const int result = sqlite3_create_function_v2(sqlite, "dabir_fold", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                                  nullptr, foldText, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw DataError(QStringLiteral("SQLite refused the search function: %1")
                            .arg(QString::fromUtf8(sqlite3_errstr(result))));
}

}  // namespace dabir
