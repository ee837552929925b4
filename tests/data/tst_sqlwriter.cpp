// The statements that write a pending row, on each engine: which columns an INSERT names, which an UPDATE
// sets, and how its WHERE finds the row again under each update rule.
#include "data/table/SqlWriter.h"

#include <QTest>

using dabir::Backend;
using dabir::Dialect;
using dabir::schema::ColumnType;
using dabir::table::SqlWriter;
using dabir::table::StoredRow;
using dabir::table::TableColumn;
using dabir::table::TableShape;

// Registering StoredRow as a metatype lets update_data() use it as a data column and update() read
// it back with QFETCH.
Q_DECLARE_METATYPE(StoredRow)

namespace {

// A letter with its key first, a text, a number, a date and a picture.
TableShape letters() {
    // The last argument is 0, which points at the ID column. presence() passes -1 for its keyless
    // table, and that value switches the writer to finding rows by their values.
    return TableShape(QStringLiteral("name_varede"),
                      {{QStringLiteral("ID"), ColumnType::Key, 0},
                       {QStringLiteral("mozoe"), ColumnType::Text, 50},
                       {QStringLiteral("mablagh"), ColumnType::Number, 0},
                       {QStringLiteral("tarikh"), ColumnType::DateTime, 0},
                       {QStringLiteral("aks"), ColumnType::Picture, 0}},
                      0);
}

// Who is at which computer: no key, so a row is found by its values.
TableShape presence() {
    return TableShape(
        QStringLiteral("user2"),
        {{QStringLiteral("user"), ColumnType::Text, 20}, {QStringLiteral("vahed"), ColumnType::Text, 20}},
        -1);
}

// A row read with these values, then changed in the columns given.
StoredRow edited(const QVariantList& read, const QList<std::pair<int, QVariant>>& changes) {
    // A fresh StoredRow keeps two copies of the read values. `values` takes the edits, and
    // `original` stays as read, so WHERE clauses can still compare against what was read.
    StoredRow row;
    row.values = read;
    row.original = read;
    // Every flag starts false and is set only for the columns listed in `changes`. Each index in
    // `changes` must lie inside `read`, because QList's operator[] does not grow the list.
    row.changed = QVector<bool>(read.size(), false);
    for (const auto& [column, value] : changes) {
        row.values[column] = value;
        // A column is flagged even when it is set to its read value. The writer must compare
        // values, not flags, to leave such columns out.
        row.changed[column] = true;
    }
    return row;
}

// This is one fixed date and time. It serves both as the value read and, in some cases, as the
// value written back, so the comparison is exact.
const QDateTime kRead(QDate(2024, 3, 1), QTime(10, 0));

}  // namespace

// Only SQL text and bind lists are checked, with no database. Each statement is compared verbatim,
// so quoting, spacing and clause order all count.
class SqlWriterTest : public QObject {
    Q_OBJECT

private slots:
    // The backend travels as an int and is cast back to Backend in update(). keyAndChanged picks
    // UpdateRule::KeyAndChanged when true and KeyOnly when false.
    void update_data() {
        QTest::addColumn<int>("backend");
        QTest::addColumn<bool>("keyAndChanged");
        QTest::addColumn<StoredRow>("row");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("binds");
        const QVariantList read{qlonglong(7), QStringLiteral("a"), qlonglong(5), kRead, QByteArray("png")};
        // The read row is ID 7, mozoe "a", mablagh 5, tarikh kRead and aks "png". The subject
        // changes only mozoe, to "b".
        const StoredRow subject = edited(read, {{1, QStringLiteral("b")}});
        // Binds follow the placeholders: the SET values first, then the WHERE values. Here that is
        // "b", then key 7.
        QTest::newRow("key only: the key alone") << int(Backend::SQLite) << false << subject
                                                 << R"(UPDATE "name_varede" SET "mozoe" = ? WHERE "ID" = ?)"
                                                 << QVariantList{QStringLiteral("b"), qlonglong(7)};
        // The changed column's read value "a" joins the key in the WHERE. If another session has
        // since changed mozoe, the update matches no row.
        QTest::newRow("key and changed: the value as read of the changed column")
            << int(Backend::SQLite) << true << subject
            << R"(UPDATE "name_varede" SET "mozoe" = ? WHERE "ID" = ? AND "mozoe" = ?)"
            << QVariantList{QStringLiteral("b"), qlonglong(7), QStringLiteral("a")};
        // SQL Server quotes names with brackets. Its SQL and binds otherwise match SQLite's.
        QTest::newRow("key and changed on SQL Server")
            << int(Backend::SqlServer) << true << subject
            << "UPDATE [name_varede] SET [mozoe] = ? WHERE [ID] = ? AND [mozoe] = ?"
            << QVariantList{QStringLiteral("b"), qlonglong(7), QStringLiteral("a")};
        // Set and then set back, or set to what it was: not a change, so neither set nor compared.
        QTest::newRow("columns set to their value as read are left out")
            << int(Backend::PostgreSQL) << true
            << edited(read, {{1, QStringLiteral("a")}, {2, 6.0}, {3, kRead}})
            << R"(UPDATE "name_varede" SET "mablagh" = ? WHERE "ID" = ? AND "mablagh" = ? RETURNING "ID", "mozoe", "mablagh", "tarikh", "aks")"
            << QVariantList{6.0, qlonglong(7), qlonglong(5)};
        // A column read as NULL is compared by IS NULL (= NULL finds no row); a column emptied binds a
        // typed NULL.
        QTest::newRow("a value read as NULL is compared by IS NULL")
            << int(Backend::SQLite) << true
            << edited({qlonglong(7), QVariant(), qlonglong(5), QVariant(), QVariant()},
                      {{1, QStringLiteral("b")}, {2, QVariant()}})
            << R"(UPDATE "name_varede" SET "mozoe" = ?, "mablagh" = ? WHERE "ID" = ? AND "mozoe" IS NULL AND "mablagh" = ?)"
            << QVariantList{QStringLiteral("b"), QVariant(QMetaType::fromType<qlonglong>()), qlonglong(7),
                            qlonglong(5)};
        // Even under KeyAndChanged, a picture column appears only in SET. The WHERE keeps the key
        // alone and binds only "jpg" and 7.
        QTest::newRow("a picture is set but never compared")
            << int(Backend::SQLite) << true << edited(read, {{4, QByteArray("jpg")}})
            << R"(UPDATE "name_varede" SET "aks" = ? WHERE "ID" = ?)"
            << QVariantList{QByteArray("jpg"), qlonglong(7)};
        // Without a key the row is found by every value as read, and only one of identical rows changes.
        const StoredRow moved = edited({QStringLiteral("علي"), QVariant()}, {{1, QStringLiteral("مركزي")}});
        // The subquery's LIMIT 1 picks one rowid, so only one of several identical rows changes.
        // vahed was read as NULL, so it is compared by IS NULL and takes no bind.
        QTest::newRow("no key on SQLite")
            << int(Backend::SQLite) << false << moved
            << R"(UPDATE "user2" SET "vahed" = ? WHERE rowid = (SELECT rowid FROM "user2" WHERE "user" = ? AND "vahed" IS NULL LIMIT 1))"
            << QVariantList{QStringLiteral("مركزي"), QStringLiteral("علي")};
        // This case passes KeyAndChanged, while the SQLite case passes KeyOnly, yet both WHEREs
        // match every read value: without a key the rule has no effect. SQL Server limits the
        // change with TOP (1) instead of a subquery.
        QTest::newRow("no key on SQL Server")
            << int(Backend::SqlServer) << true << moved
            << R"(UPDATE TOP (1) [user2] SET [vahed] = ? WHERE [user] = ? AND [vahed] IS NULL)"
            << QVariantList{QStringLiteral("مركزي"), QStringLiteral("علي")};
    }
    void update() {
        QFETCH(int, backend);
        QFETCH(bool, keyAndChanged);
        QFETCH(StoredRow, row);
        QFETCH(QString, sql);
        QFETCH(QVariantList, binds);
        const Dialect dialect(static_cast<Backend>(backend));
        // The shape is chosen by row width: two values means presence(), anything else means
        // letters(). A new case with another width needs this line changed.
        const TableShape shape = row.values.size() == 2 ? presence() : letters();
        const auto statement = SqlWriter(dialect, shape)
                                   .update(row, keyAndChanged ? SqlWriter::UpdateRule::KeyAndChanged
                                                              : SqlWriter::UpdateRule::KeyOnly);
        // update() can return nothing, so it is checked before the sql and binds are read through
        // it.
        QVERIFY(statement);
        QCOMPARE(statement->sql, sql);
        QCOMPARE(statement->binds, binds);
    }

    // No statement is built when nothing differs from its read value. With no edits this holds
    // under KeyAndChanged. It also holds when mozoe is set to "a" and aks to NULL over a NULL
    // read, which leaves no change even under KeyOnly.
    void updateWithNothingChanged() {
        const QVariantList read{qlonglong(7), QStringLiteral("a"), qlonglong(5), kRead, QVariant()};
        const Dialect dialect(Backend::SQLite);
        const TableShape shape = letters();
        QVERIFY(!SqlWriter(dialect, shape).update(edited(read, {}), SqlWriter::UpdateRule::KeyAndChanged));
        QVERIFY(!SqlWriter(dialect, shape)
                     .update(edited(read, {{1, QStringLiteral("a")}, {4, QVariant()}}),
                             SqlWriter::UpdateRule::KeyOnly));
    }

    void insertAndRemove_data() {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("insertSql");
        QTest::addColumn<QString>("emptyInsertSql");
        QTest::addColumn<QString>("removeSql");
        // An insert with no column to write uses DEFAULT VALUES rather than an empty column list.
        QTest::newRow("SQLite") << int(Backend::SQLite)
                                << R"(INSERT INTO "name_varede" ("mozoe", "tarikh") VALUES (?, ?))"
                                << R"(INSERT INTO "name_varede" DEFAULT VALUES)"
                                << R"(DELETE FROM "name_varede" WHERE "ID" = ?)";
        // PostgreSQL appends RETURNING with every column of the shape, in shape order, to both
        // insert forms.
        QTest::newRow("PostgreSQL")
            << int(Backend::PostgreSQL)
            << R"(INSERT INTO "name_varede" ("mozoe", "tarikh") VALUES (?, ?) RETURNING "ID", "mozoe", "mablagh", "tarikh", "aks")"
            << R"(INSERT INTO "name_varede" DEFAULT VALUES RETURNING "ID", "mozoe", "mablagh", "tarikh", "aks")"
            << R"(DELETE FROM "name_varede" WHERE "ID" = ?)";
        // SQL Server returns only the key, through OUTPUT INSERTED.[ID]. It is placed before
        // VALUES or DEFAULT VALUES.
        QTest::newRow("SQL Server")
            << int(Backend::SqlServer)
            << "INSERT INTO [name_varede] ([mozoe], [tarikh]) OUTPUT INSERTED.[ID] VALUES (?, ?)"
            << "INSERT INTO [name_varede] OUTPUT INSERTED.[ID] DEFAULT VALUES"
            << "DELETE FROM [name_varede] WHERE [ID] = ?";
    }
    void insertAndRemove() {
        QFETCH(int, backend);
        QFETCH(QString, insertSql);
        QFETCH(QString, emptyInsertSql);
        QFETCH(QString, removeSql);
        const Dialect dialect(static_cast<Backend>(backend));
        const TableShape shape = letters();
        // The same writer builds all three statements below.
        const SqlWriter writer(dialect, shape);
        // The five NULLs match the five columns of letters().
        const QVariantList empty{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};

        // Only the columns written into, the key aside, and none emptied again: the engine's defaults stand.
        const StoredRow added =
            edited(empty, {{0, qlonglong(99)}, {1, QStringLiteral("b")}, {2, QVariant()}, {3, kRead}});
        // The key 99 is flagged but never inserted. mablagh is flagged with NULL over a NULL read,
        // so it is no change and is left out. That leaves mozoe and tarikh, bound as "b" and kRead
        // in column order.
        const SqlWriter::Statement insert = writer.insert(added);
        QCOMPARE(insert.sql, insertSql);
        QCOMPARE(insert.binds, (QVariantList{QStringLiteral("b"), kRead}));
        QCOMPARE(writer.insert(edited(empty, {})).sql, emptyInsertSql);

        // A delete finds its row by the key alone, whatever was changed since.
        const SqlWriter::Statement remove =
            writer.remove(edited({qlonglong(7), QStringLiteral("a"), qlonglong(5), kRead, QByteArray("png")},
                                 {{1, QStringLiteral("b")}}));
        // The remove binds key 7 alone, even though mozoe was edited to "b".
        QCOMPARE(remove.sql, removeSql);
        QCOMPARE(remove.binds, QVariantList{qlonglong(7)});
    }

    // On PostgreSQL a keyless delete picks one physical row through a ctid subquery with LIMIT 1.
    // Both read values are non-NULL, so both compare by "= ?" and bind in column order.
    void removeWithoutAKey() {
        const Dialect dialect(Backend::PostgreSQL);
        const TableShape shape = presence();
        const SqlWriter::Statement remove =
            SqlWriter(dialect, shape).remove(edited({QStringLiteral("علي"), QStringLiteral("pc")}, {}));
        QCOMPARE(
            remove.sql,
            QStringLiteral(
                R"(DELETE FROM "user2" WHERE ctid = (SELECT ctid FROM "user2" WHERE "user" = ? AND "vahed" = ? LIMIT 1))"));
        QCOMPARE(remove.binds, (QVariantList{QStringLiteral("علي"), QStringLiteral("pc")}));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(SqlWriterTest)
#include "tst_sqlwriter.moc"
