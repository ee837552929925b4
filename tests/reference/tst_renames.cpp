// A rename carried into the letters while another workstation holds some of the same letters: when the engine
// breaks the deadlock by cancelling the rename's statement, the statement runs again and the rename is whole.
#include "data/Connection.h"
#include "data/DataError.h"
#include "reference/RenameStatements.h"
#include "support/StoredRows.h"
#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace dabir;
using dabir::test::TestDatabase;

class RenamesTest : public QObject {
    Q_OBJECT
private slots:
    void aDeadlockVictimRunsAgain() {
        if (!test::engines().contains(QStringLiteral("pgsql")))
            QSKIP("needs the PostgreSQL server of the test command");
        TestDatabase db(QStringLiteral("pgsql"));
        const auto renamer = db.connect();
        renamer->execute(QStringLiteral("INSERT INTO name_varede (onvan_vahed, mozoe) VALUES ('old', 'a')"));
        renamer->execute(QStringLiteral("INSERT INTO name_varede (onvan_vahed, mozoe) VALUES ('old', 'b')"));
        renamer->execute(QStringLiteral("SET deadlock_timeout = '100ms'"));

        // The other workstation: holds letter "b", waits until the rename waits for it, then asks for letter
        // "a", which the rename holds. One of the two is cancelled; the other workstation commits either way.
        const QString connectionString = db.connectionString();
        std::atomic<bool> holding{false};
        QString otherError;
        std::thread other([&] {
            const auto c = Connection::open(connectionString);
            try {
                c->execute(QStringLiteral("BEGIN"));
                c->execute(QStringLiteral("UPDATE name_varede SET mozoe = 'b2' WHERE mozoe = 'b'"));
                holding = true;
                for (int i = 0; i < 500; ++i) {
                    QSqlQuery waiting = c->exec(
                        QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                       "AND datname = current_database() AND pid <> pg_backend_pid()"));
                    if (waiting.next() && waiting.value(0).toInt() > 0)
                        break;
                    QThread::msleep(10);
                }
                try {
                    c->execute(QStringLiteral("UPDATE name_varede SET mozoe = 'a2' WHERE mozoe = 'a'"));
                } catch (const DataError& e) {
                    otherError = e.detail();  // this side was the victim: the rename goes on without it
                }
                QThread::msleep(200);
                c->execute(otherError.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            } catch (const DataError& e) {
                otherError = e.detail();
            }
        });
        while (!holding) QThread::msleep(5);

        // The rename meets letter "a" first, in the order the rows were stored, then waits for letter "b".
        bool renamed = true;
        QString renameError;
        try {
            reference::carryRename(
                *renamer, {{QStringLiteral("onvan_vahed"), reference::CopiedColumn::Holds::Title}},
                {QStringLiteral("7"), QStringLiteral("old")}, {QStringLiteral("7"), QStringLiteral("new")});
        } catch (const DataError& e) {
            renamed = false;
            renameError = e.detail();
        }
        other.join();
        QVERIFY2(renamed, qPrintable(renameError));
        const QStringList shown = dabir::test::StoredRows(*renamer, QStringLiteral("name_varede"))
                                      .orderBy({QStringLiteral("ID")})
                                      .texts(QStringLiteral("onvan_vahed"));
        QCOMPARE(shown, (QStringList{QStringLiteral("new"), QStringLiteral("new")}));
    }
};

QTEST_MAIN(RenamesTest)
#include "tst_renames.moc"
