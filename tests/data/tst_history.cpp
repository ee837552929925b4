// The register's history: the engine records every change of the tracked tables in the change's own
// transaction, with who made it; the seals chain the rows so that a check finds any row changed, removed or
// put in among them.
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "data/history/HistoryActor.h"
#include "data/history/HistoryChain.h"
#include "data/history/HistoryGuard.h"
#include "data/history/HistoryLog.h"
#include "data/history/HistoryTables.h"
#include "data/schema/Schema.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using dabir::Connection;
using dabir::test::TestDatabase;
namespace history = dabir::history;

namespace {

// The fixed moment that every actor set by nameClerk reports as the program's clock, so recorded
// rows can be checked against its day instead of the wall clock.
const QDateTime kProgramMoment(QDate(2026, 12, 12), QTime(10, 30, 0));

// Runs each statement that history::createStatements gives for this backend over a new connection;
// each test calls it before writing to tracked tables, so every later change there is recorded.
void addHistory(const TestDatabase& db) {
    auto c = db.connect();
    for (const QString& statement : history::createStatements(db.backend())) c->execute(statement);
}

// Sets the actor to the given user, a fixed station and a clock that always returns
// kProgramMoment; the tests then compare each entry's user, station and programTime with these.
void nameClerk(const QString& user) {
    history::setActor({user, QStringLiteral("WS-7"), [] { return kProgramMoment; }});
}

// A connection of Qt's own to the same database, as another program would make it: it names no actor.
class OutsideConnection {
public:
    // Clones the given connection's QSqlDatabase under the fixed name "outside" and opens it,
    // throwing std::runtime_error with the driver's text if that fails; because the name is fixed,
    // two live instances would share one Qt connection name.
    explicit OutsideConnection(const Connection& like)
        : db_(QSqlDatabase::cloneDatabase(like.database(), QStringLiteral("outside"))) {
        if (!db_.open())
            throw std::runtime_error(db_.lastError().text().toStdString());
    }
    // The handle is closed and released before removeDatabase because Qt warns, and keeps the
    // connection registered, while any QSqlDatabase still refers to it.
    ~OutsideConnection() {
        db_.close();
        db_ = {};
        QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    }
    // Executes one statement on the outside connection and throws with the driver's error text if
    // it fails, so an outside change or a tampering that the engine refuses stops the test at that
    // point.
    void run(const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }

private:
    QSqlDatabase db_;
};

// Counts every row of tarikhche, whatever its table or key; the tests use it to see that failed or
// rolled-back work added no row.
qint64 historyRows(const Connection& c) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT COUNT(*) FROM tarikhche"));
    q.next();
    return q.value(0).toLongLong();
}

// Returns the table's largest ID as text, quoting both names through the connection; after one
// insert into a fresh table, that is the new row's key. On an empty table MAX gives NULL, which
// becomes an empty string.
QString lastKey(const Connection& c, const QString& table) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(c.q("ID"), c.q(table)));
    q.next();
    return q.value(0).toString();
}

}  // namespace

// Each *_data slot fills rows, so the matching test slot runs once per engine and case, each time
// with its own TestDatabase.
class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    // Each tracked table's insert, update and delete: one row each, with the user, the program's clock and
    // the columns' old and new values; a password only as a mark, a picture as its size.
    void recordsEachChange_data() {
        // Each row pairs an engine with a table, an insert that makes one row, an update that
        // changes one column, and that column's old and new values as the history is expected to
        // show them.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("changedColumn");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        struct Case {
            const char* table;
            const char* insert;
            const char* update;
            const char* column;
            QVariant before;
            QVariant after;
        };
        // Each case checks one way a value is recorded. pic_list's bytes appear as their sizes, 5
        // and then 1. user_pas's password appears as "*" both times. vahed_girande's update to
        // NULL appears as an invalid QVariant, and its quoted apostrophe must survive.
        // list_vahed's update changes the key column cod itself, from 4 to 5.
        const QList<Case> cases{
            {"name_varede",
             "INSERT INTO name_varede (shomare_andikator, sal, mozoe, noe_name) VALUES (12, '05', 'خرید', 1)",
             "UPDATE name_varede SET mozoe = 'خريد كاغذ'", "mozoe", QStringLiteral("خرید"),
             QStringLiteral("خريد كاغذ")},
            {"pic_list",
             "INSERT INTO pic_list (shomare_andikator, sal, pic) VALUES (12, '05', X'0102030405')",
             "UPDATE pic_list SET pic = X'01'", "pic", qint64(5), qint64(1)},
            {"goroh_havale", "INSERT INTO goroh_havale (cod, onvan) VALUES (3, 'abc')",
             "UPDATE goroh_havale SET onvan = 'ABC'", "onvan", QStringLiteral("abc"), QStringLiteral("ABC")},
            {"list_vahed", "INSERT INTO list_vahed (cod, onvan) VALUES (4, 'واحد')",
             "UPDATE list_vahed SET cod = 5", "cod", qint64(4), qint64(5)},
            {"vahed_girande", "INSERT INTO vahed_girande (cod, onvan) VALUES (6, 'O''Brien')",
             "UPDATE vahed_girande SET onvan = NULL", "onvan", QStringLiteral("O'Brien"), QVariant()},
            {"user_pas", "INSERT INTO user_pas (\"user name\", password) VALUES ('کاربر', 'secret-1')",
             "UPDATE user_pas SET password = 'secret-2'", "password", QStringLiteral("*"),
             QStringLiteral("*")},
            {"masolin", "INSERT INTO masolin (nam_dasgah1, sal) VALUES ('اداره', '05')",
             "UPDATE masolin SET sal = '06'", "sal", QStringLiteral("05"), QStringLiteral("06")},
        };
        // Row names join engine and table, such as "pgsql/list_vahed", so a failure names both.
        for (const QString& engine : dabir::test::engines())
            for (const Case& c : cases)
                QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(c.table)))
                    << engine << QString::fromUtf8(c.table) << QString::fromUtf8(c.insert)
                    << QString::fromUtf8(c.update) << QString::fromUtf8(c.column) << c.before << c.after;
    }
    // Inserts, updates and deletes one row, then reads that key's entries. They come back newest
    // first, so index 2 is the insert and index 0 is the delete.
    void recordsEachChange() {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(QString, update);
        QFETCH(QString, changedColumn);
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        TestDatabase db(engine);
        addHistory(db);
        nameClerk(QStringLiteral("منشی"));
        // The regex rewrites each X'...' hex literal as decode('...', 'hex'), keeping the captured
        // digits; only pic_list's two statements contain such a literal.
        if (db.backend() == dabir::Backend::PostgreSQL) {  // a byte string is written another way there
            static const QRegularExpression bytes(QStringLiteral("X'([0-9A-F]*)'"));
            insert.replace(bytes, QStringLiteral("decode('\\1', 'hex')"));
            update.replace(bytes, QStringLiteral("decode('\\1', 'hex')"));
        }
        auto c = db.connect();
        c->execute(insert);
        // user_pas rows are keyed by their user name, so the inserted name is the key there; every
        // other table takes the new row's ID now, before the delete removes the row.
        const QString key = table == QLatin1String("user_pas") ? QStringLiteral("کاربر") : lastKey(*c, table);
        c->execute(update);
        // The DELETE has no WHERE; the fresh table holds only the one inserted row, so only that
        // row is removed.
        c->execute(QStringLiteral("DELETE FROM %1").arg(c->q(table)));

        const QList<history::HistoryEntry> entries = history::entriesOf(*c, table, key);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[2].action, QStringLiteral("I"));
        QCOMPARE(entries[1].action, QStringLiteral("U"));
        QCOMPARE(entries[0].action, QStringLiteral("D"));
        for (const history::HistoryEntry& e : entries) {
            QCOMPARE(e.user, QStringLiteral("منشی"));
            QCOMPARE(e.station, QStringLiteral("WS-7"));
            QVERIFY(!e.outside);
            // Only the first ten characters of programTime, the date part, are compared, so the
            // test does not depend on how the time of day is formatted.
            QCOMPARE(e.programTime.left(10), QStringLiteral("2026-12-12"));
            QVERIFY(!e.engineTime.isEmpty());
        }
        const history::HistoryEntry& changed = entries[1];
        // The update touches one column, so exactly one column entry is expected; unchanged
        // columns must not be listed.
        QCOMPARE(changed.columns.size(), 1);
        QCOMPARE(changed.columns[0].column, changedColumn);
        QCOMPARE(changed.columns[0].before, before);
        QCOMPARE(changed.columns[0].after, after);
        // A delete records the row's last values as old ones. after is null only in the
        // vahed_girande case, so only there must the delete's old value be null.
        QCOMPARE(entries[2].before(changedColumn), QVariant());  // an insert has no old values
        QCOMPARE(entries[0].before(changedColumn).isNull(), after.isNull());
        // With the password kept only as a mark, the text "secret" from either password must not
        // appear anywhere in the delete's recorded changes.
        QVERIFY(!entries[0].changes.contains(QStringLiteral("secret")));
    }

    // A change that fails, or a transaction rolled back, leaves no history; a change made by another program
    // is recorded as made outside, with the engine's clock only.
    void failuresAndOutsideChanges_data() { dabir::test::addEngineRows(); }
    // Starts from one recorded insert, so each later count of 1 shows that nothing was added.
    void failuresAndOutsideChanges() {
        QFETCH(QString, engine);
        TestDatabase db(engine);
        addHistory(db);
        nameClerk(QStringLiteral("منشی"));
        auto c = db.connect();
        c->execute(QStringLiteral("INSERT INTO list_vahed (cod, onvan) VALUES (1, 'a')"));
        QCOMPARE(historyRows(*c), 1);

        // The second statement fails on a table that does not exist; inTransaction rolls back,
        // which must also take the first update's history row with it.
        QVERIFY_THROWS_EXCEPTION(dabir::DataError, dabir::inTransaction(*c, [&] {
                                     c->execute(QStringLiteral("UPDATE list_vahed SET onvan = 'b'"));
                                     c->execute(QStringLiteral("UPDATE no_such_table SET x = 1"));
                                 }));
        QCOMPARE(historyRows(*c), 1);
        // On PostgreSQL the test expects the update with a six-character sal to fail on its own;
        // the count rises from 1 to 2 through the insert alone.
        if (db.backend() == dabir::Backend::PostgreSQL) {
            c->execute(QStringLiteral("INSERT INTO name_varede (sal) VALUES ('05')"));
            QVERIFY_THROWS_EXCEPTION(dabir::DataError,
                                     c->execute(QStringLiteral("UPDATE name_varede SET sal = '123456'")));
            QCOMPARE(historyRows(*c), 2);
        }

        // The outside connection names no actor, so the engine is expected to record its update as
        // made outside.
        OutsideConnection outside(*c);
        outside.run(QStringLiteral("UPDATE list_vahed SET onvan = 'از بیرون'"));
        const QList<history::HistoryEntry> entries =
            history::entriesOf(*c, QStringLiteral("list_vahed"), lastKey(*c, QStringLiteral("list_vahed")));
        // The key has its insert and then the outside update. The newest, entries[0], is the
        // outside update: it has no program time, only the engine's time.
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries[0].outside);
        QVERIFY(entries[0].programTime.isEmpty());
        QVERIFY(!entries[0].engineTime.isEmpty());
        QCOMPARE(entries[0].columns[0].after, QVariant(QStringLiteral("از بیرون")));
        QVERIFY(!entries[1].outside);
    }

    // Sealed rows check out; each kind of tampering is named at the first row it breaks.
    void chainFindsTampering_data() {
        // kind is the expected break kind as an int, or -1 for the untampered case; row is the ID
        // at which the first break must be reported.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        for (const QString& engine : dabir::test::engines()) {
            // Each tampering statement holds %1 for the quoted ID column. The setup leaves rows 1
            // to 6 and 20 sealed and row 21 unsealed, and the expected row numbers point into that
            // layout.
            QTest::newRow(qPrintable(engine + "/intact")) << engine << QString() << -1 << 0;
            QTest::newRow(qPrintable(engine + "/changed value"))
                << engine << QStringLiteral("UPDATE tarikhche SET taghirat = '{}' WHERE %1 = 3") << 0 << 3;
            QTest::newRow(qPrintable(engine + "/changed user"))
                << engine << QStringLiteral("UPDATE tarikhche SET karbar = 'دیگری' WHERE %1 = 5") << 0 << 5;
            QTest::newRow(qPrintable(engine + "/removed row"))
                << engine << QStringLiteral("DELETE FROM tarikhche WHERE %1 = 4") << 1 << 4;
            // Row 20 is the last sealed row, so no sealed row follows it; its removal must still
            // be reported, with the same kind as the removal of row 4.
            QTest::newRow(qPrintable(engine + "/removed last row"))
                << engine << QStringLiteral("DELETE FROM tarikhche WHERE %1 = 20") << 1 << 20;
            // Row 15 falls in the gap between 6 and 20 and was never sealed, so it must be named
            // as put in among the rows, kind 2.
            QTest::newRow(qPrintable(engine + "/inserted row"))
                << engine
                << QStringLiteral(
                       "INSERT INTO tarikhche (%1, jadval, kelid, amal, taghirat, birooni) "
                       "VALUES (15, 'list_vahed', '1', 'D', '{}', 0)")
                << 2 << 15;
            // Swapping the kelid values of rows 1 and 2 changes both rows; the break must be named
            // at row 1, the first one reached.
            QTest::newRow(qPrintable(engine + "/reordered rows"))
                << engine
                << QStringLiteral(
                       "UPDATE tarikhche SET kelid = CASE WHEN %1 = 1 THEN '2' ELSE '1' END "
                       "WHERE %1 IN (1, 2)")
                << 0 << 1;
        }
    }
    void chainFindsTampering() {
        QFETCH(QString, engine);
        QFETCH(QString, tampering);
        QFETCH(int, kind);
        QFETCH(int, row);
        TestDatabase db(engine);
        addHistory(db);
        nameClerk(QStringLiteral("منشی"));
        auto c = db.connect();
        // Six inserts give history rows 1 to 6, and the first sealPending seals all six.
        for (int i = 1; i <= 6; ++i)
            c->execute(QStringLiteral("INSERT INTO list_vahed (cod, onvan) VALUES (%1, 'عنوان %1')").arg(i));
        QCOMPARE(history::sealPending(*c), 6);
        // A gap in the numbers, as a rolled-back transaction leaves on PostgreSQL, then a sealed row after
        // it.
        c->execute(QStringLiteral("INSERT INTO tarikhche (%1, jadval, kelid, amal, taghirat, birooni) "
                                  "VALUES (20, 'list_vahed', '9', 'U', '{}', 0)")
                       .arg(c->q("ID")));
        // After an explicit ID of 20, the engine's identity may lag behind; moving it past the
        // existing keys makes the next automatic ID 21. The dialect returns empty SQL where
        // nothing needs moving.
        const dabir::BoundSql move =
            c->dialect().moveIdentityPastKeys(QStringLiteral("tarikhche"), QStringLiteral("ID"));
        if (!move.sql.isEmpty())
            c->exec(move.sql, move.binds);
        // Only row 20 is left to seal.
        QCOMPARE(history::sealPending(*c), 1);
        c->execute(QStringLiteral("INSERT INTO list_vahed (cod, onvan) VALUES (7, 'unsealed')"));
        // Row 21 comes from this insert; called with 0, sealPending is expected to seal nothing,
        // so the check later counts one unsealed row.
        QCOMPARE(history::sealPending(*c, 0), 0);

        if (!tampering.isEmpty()) {
            // The tampering goes through the outside connection, as another program would make it.
            OutsideConnection outside(*c);
            outside.run(tampering.arg(c->q("ID")));
        }
        const history::ChainReport report = history::verifyChain(*c);
        // Untampered: seven rows are sealed (1 to 6 and 20) and one is unsealed (21); sealing it
        // raises the count to 8.
        if (kind < 0) {
            QVERIFY(!report.firstBreak);
            QCOMPARE(report.sealed, 7);
            QCOMPARE(report.unsealed, 1);
            QCOMPARE(history::sealPending(*c), 1);
            QCOMPARE(history::verifyChain(*c).sealed, 8);
            return;
        }
        QVERIFY(report.firstBreak);
        QCOMPARE(int(report.firstBreak->kind), kind);
        QCOMPARE(report.firstBreak->row, qint64(row));
    }

    // PostgreSQL: a register's own login (owner of the database, allowed to create roles, no superuser)
    // hands the history to the guard role; afterwards its changes are still recorded and sealed, but it can
    // neither change nor remove a history row or a seal, nor give itself the rights back by a grant. (As
    // the owner of the database's schema it could still drop a table whole, which every later save to a
    // tracked table would show by failing.)
    void guardLeavesLoginReadAndAddOnly() {
        // The test needs the PostgreSQL roles and grants, so it is skipped where no pgsql engine
        // is configured.
        if (!dabir::test::engines().contains(QStringLiteral("pgsql")))
            QSKIP("needs the test PostgreSQL server");
        TestDatabase db(QStringLiteral("pgsql"), false);
        const QString login = QStringLiteral("tarikhche_login");
        {
            auto admin = db.connect();
            // The DO block creates the role only if it is absent, so a rerun against the same
            // server does not fail; the database is then handed to that role.
            admin->execute(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                          "'%1') THEN CREATE ROLE %1 LOGIN CREATEROLE; END IF; END $$")
                               .arg(login));
            admin->execute(
                QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(admin->database().databaseName(), login));
        }
        // Replaces the User ID in the connection string, so everything after this runs as the
        // login and not as the admin.
        QString asLogin = db.connectionString();
        asLogin.replace(QRegularExpression(QStringLiteral("User ID=[^;]*")),
                        QStringLiteral("User ID=") + login);
        auto c = Connection::open(asLogin);
        // Creating the catalog and history as the login makes it their owner, which is the state
        // the guard must take away.
        for (const QString& statement : dabir::schema::createCatalogStatements(db.backend()))
            c->execute(statement);
        for (const QString& statement : history::createStatements(db.backend())) c->execute(statement);
        nameClerk(QStringLiteral("منشی"));
        c->execute(QStringLiteral("INSERT INTO list_vahed (cod, onvan) VALUES (1, 'پیش از نگهبان')"));
        // Before it is guarded, the owning login is still able to rewrite history.
        QVERIFY(history::loginMayRewriteHistory(*c));

        history::GuardReport report;
        // guardHistory runs inside a transaction; a second call on an already guarded database
        // must also report Guarded.
        dabir::inTransaction(*c, [&] { report = history::guardHistory(*c); });
        QVERIFY2(report.state == history::GuardReport::State::Guarded, qPrintable(report.reason));
        QVERIFY(!report.superuser);
        QVERIFY(!history::loginMayRewriteHistory(*c));
        dabir::inTransaction(*c, [&] { report = history::guardHistory(*c); });
        QVERIFY(report.state == history::GuardReport::State::Guarded);

        // These two changes plus the earlier insert make three history rows; all are sealed and
        // the chain checks out.
        c->execute(QStringLiteral("INSERT INTO list_vahed (cod, onvan) VALUES (2, 'پس از نگهبان')"));
        c->execute(QStringLiteral("UPDATE list_vahed SET onvan = 'تازه' WHERE cod = 1"));
        QCOMPARE(historyRows(*c), 3);
        QCOMPARE(history::sealPending(*c), 3);
        const history::ChainReport chain = history::verifyChain(*c);
        QVERIFY(!chain.firstBreak);
        QCOMPARE(chain.sealed, 3);

        // Each statement must be refused: rewriting, deleting, truncating or altering tarikhche,
        // and deleting or changing tarikhche_mohr.
        const QStringList refused{
            QStringLiteral("UPDATE tarikhche SET karbar = 'دیگری'"),
            QStringLiteral("DELETE FROM tarikhche"),
            QStringLiteral("DELETE FROM tarikhche_mohr"),
            QStringLiteral("UPDATE tarikhche_mohr SET hash = ''"),
            QStringLiteral("TRUNCATE tarikhche"),
            QStringLiteral("ALTER TABLE tarikhche DROP COLUMN karbar"),
        };
        // Each statement runs in its own transaction, so one refusal's rollback does not affect
        // the next; one that succeeded leaves failed false, and QVERIFY2 names its SQL.
        for (const QString& sql : refused) {
            bool failed = false;
            try {
                dabir::inTransaction(*c, [&] { c->execute(sql); });
            } catch (const dabir::DataError&) {
                failed = true;
            }
            QVERIFY2(failed, qPrintable(sql));
        }
        // The server only warns that it granted nothing.
        c->execute(QStringLiteral("GRANT UPDATE, DELETE ON tarikhche TO CURRENT_USER"));
        // After the grant, the login still may not rewrite history, and the three rows and their
        // chain are unchanged.
        QVERIFY(!history::loginMayRewriteHistory(*c));
        QCOMPARE(historyRows(*c), 3);
        QVERIFY(!history::verifyChain(*c).firstBreak);
    }
};

// Builds a main on QCoreApplication that runs every private slot of HistoryTest, with no GUI.
QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_history.moc"
