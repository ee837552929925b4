// What windows share without reaching into the shell: the session they read and the connection a window
// keeps for its own tables.
#include "data/DataError.h"
#include "data/Dataset.h"
#include "support/TestDatabase.h"
#include "ui/Session.h"
#include "ui/WindowConnection.h"

#include <QTest>
#include <memory>

using namespace dabir;

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    // The work date is the settings row's date as the open table holds it now, not as it was when the
    // session learnt of the row; a closed row, or none, gives none.
    void workDateFollowsTheSettingsRow() {
        test::TestDatabase db(QStringLiteral("sqlite"));
        auto c = db.connect();
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('05', '1405/09/21')")
                       .arg(c->q(QStringLiteral("masolin")), c->q(QStringLiteral("sal")),
                            c->q(QStringLiteral("date"))));
        ui::Session session;
        QCOMPARE(session.workDate(), QString());
        Dataset settings(QStringLiteral("masolin"));
        settings.setConnectionString(db.connectionString());
        session.setSettingsRow(&settings);
        QCOMPARE(session.workDate(), QString());
        settings.open();
        QCOMPARE(session.workDate(), QStringLiteral("1405/09/21"));
        settings.edit();
        settings.setValue(QStringLiteral("date"), QStringLiteral("1405/09/22"));
        settings.post();
        QCOMPARE(session.workDate(), QStringLiteral("1405/09/22"));
        settings.close();
        QCOMPARE(session.workDate(), QString());
    }

    // A table the session names may go before the session does (the shell's windows go before the
    // context that holds it): the session then names none rather than a dangling one.
    void forgetsTablesThatGo() {
        ui::Session session;
        auto settings = std::make_unique<Dataset>(QStringLiteral("masolin"));
        auto users = std::make_unique<Dataset>(QStringLiteral("user_pas"));
        session.setSettingsRow(settings.get());
        session.setUserRow(users.get());
        QCOMPARE(session.settingsRow(), settings.get());
        QCOMPARE(session.userRow(), users.get());
        settings.reset();
        users.reset();
        QCOMPARE(session.settingsRow(), nullptr);
        QCOMPARE(session.userRow(), nullptr);
        QCOMPARE(session.workDate(), QString());
    }

    // Each showing connects afresh from the session's connection string as it is then, hands every table
    // that one connection and opens them; closing closes them all and leaves none of them connected.
    void connectsAfreshFromTheSession_data() { test::addEngineRows(); }
    void connectsAfreshFromTheSession() {
        QFETCH(QString, engine);
        test::TestDatabase empty(engine);
        test::TestDatabase seeded(engine);
        {
            auto c = seeded.connect();
            c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('05')")
                           .arg(c->q(QStringLiteral("masolin")), c->q(QStringLiteral("sal"))));
            for (const char* title : {"a", "b"})
                c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                               .arg(c->q(QStringLiteral("list_vahed")), c->q(QStringLiteral("onvan"))),
                           {QString::fromLatin1(title)});
        }

        ui::Session session;
        session.setConnectionString(empty.connectionString());
        Dataset settings(QStringLiteral("masolin"));
        Dataset units(QStringLiteral("list_vahed"));
        ui::WindowConnection connection(session, {&settings, &units});
        QVERIFY(!connection.isConnected());
        QVERIFY_THROWS_EXCEPTION(DataError, connection.connection());

        connection.reopen();
        QVERIFY(connection.isConnected());
        QVERIFY(settings.isOpen() && units.isOpen());
        QCOMPARE(settings.recordCount(), 0);
        QCOMPARE(units.recordCount(), 0);

        session.setConnectionString(seeded.connectionString());
        connection.reopen();
        QCOMPARE(settings.recordCount(), 1);
        QCOMPARE(units.recordCount(), 2);
        QCOMPARE(settings.connectionString(), seeded.connectionString());
        QCOMPARE(units.connectionString(), seeded.connectionString());

        connection.close();
        QVERIFY(!connection.isConnected());
        QVERIFY(!settings.isOpen() && !units.isOpen());
        QCOMPARE(settings.connectionString(), QString());
        QCOMPARE(units.connectionString(), QString());

        // connect() leaves the opening to the window.
        connection.connect();
        QVERIFY(connection.isConnected());
        QVERIFY(!settings.isOpen() && !units.isOpen());
        QCOMPARE(units.connectionString(), seeded.connectionString());
        connection.close();
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
