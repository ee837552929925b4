// The bank remittance: the petty-cash deposits of one list code added up per township account, stored in
// the accounts, totalled into the settings row, and the accounts with an amount printed as the order.
#include "support/PrintedDigits.h"
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "finance/BankRemittanceWindow.h"

#include <QSqlDatabase>
#include <QThread>
#include <atomic>
#include <thread>

using dabir::finance::BankRemittanceWindow;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;

namespace {

// Fixture shared by every test below: a seeded settings row, four accounts (1001 to 1004) and six
// deposits, then the started program and its remittance window. Each test checks `started` with
// QVERIFY before it touches `window`.
struct Remittance {
    explicit Remittance(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 0);
        auto c = program.site.db().connect();
        // Table and column names go through c->q before they are put into the statement, and the
        // values are bound in the order the columns are listed. The same text therefore serves
        // every engine row.
        const QString accounts =
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                .arg(c->q(QStringLiteral("hesab_shahrstan")), c->q(QStringLiteral("name_shahrstan")),
                     c->q(QStringLiteral("shomare_hesab")), c->q(QStringLiteral("shobe")),
                     c->q(QStringLiteral("mablagh")));
        // The third account had an amount from an earlier run; the fourth is spelled unlike its deposits.
        c->execute(accounts,
                   {QStringLiteral("شهر الف"), QStringLiteral("1001"), QStringLiteral("شعبه یک"), 0});
        c->execute(accounts, {QStringLiteral("شهر ب"), QStringLiteral("1002"), QStringLiteral("شعبه دو"), 0});
        // No deposit names this township, so amountsPerAccount expects this 900 to end as 0 for
        // every code, including one that matches nothing.
        c->execute(accounts,
                   {QStringLiteral("شهر ج"), QStringLiteral("1003"), QStringLiteral("شعبه سه"), 900});
        c->execute(accounts,
                   {QStringLiteral("شهر د "), QStringLiteral("1004"), QStringLiteral("شعبه چهار"), 0});
        // The list code is stored as a number here (12.0, 12.5, 13.0), while the window compares
        // the code as text.
        const QString deposits =
            QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                .arg(c->q(QStringLiteral("tankha_varizi")), c->q(QStringLiteral("sh_fehrest")),
                     c->q(QStringLiteral("nam_shahrestan")), c->q(QStringLiteral("tankha_varizi")));
        // For code "12", this row and the 2000000 row below add up to 3500000 on account 1001, and
        // the 250000 row goes to 1002. The total is 3750000.
        c->execute(deposits, {12.0, QStringLiteral("شهر الف"), 1500000});
        c->execute(deposits, {13.0, QStringLiteral("شهر الف"), 700000});
        c->execute(deposits, {12.0, QStringLiteral("شهر الف"), 2000000});
        // This deposit is reached only by typing "12.5". Typing "12.50" matches it not, as the
        // data rows expect.
        c->execute(deposits, {12.5, QStringLiteral("شهر ب"), 400000});
        c->execute(deposits, {12.0, QStringLiteral("شهر ب"), 250000});
        // The account's name carries a trailing space and this one does not, so these 10000 never
        // reach account 1004 for any code.
        c->execute(deposits, {12.0, QStringLiteral("شهر د"), 10000});
        started = program.start();
        window = program.forms->find<BankRemittanceWindow>(QStringLiteral("TForm31"));
    }

    // Amounts in insertion order (sorted by id), so position 0 is 1001 and position 3 is 1004,
    // with a fifth when a test adds one.
    QList<qint64> amounts() {
        QList<qint64> all;
        for (const QVariant& amount :
             StoredRows(program.site.db().connect(), QStringLiteral("hesab_shahrstan"))
                 .orderBy({QStringLiteral("id")})
                 .column(QStringLiteral("mablagh")))
            all << amount.toLongLong();
        return all;
    }

    // Fields t and t4 of the first settings row, as text, or an empty list when the row is gone.
    QStringList settings() {
        const QList<QVariantList> rows = StoredRows(program.site.db().connect(), QStringLiteral("masolin"))
                                             .rows({QStringLiteral("t"), QStringLiteral("t4")});
        return rows.isEmpty() ? QStringList()
                              : QStringList{rows.first()[0].toString(), rows.first()[1].toString()};
    }

    RunningProgram program;
    bool started = false;
    BankRemittanceWindow* window = nullptr;
};

}  // namespace

class RemittanceTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test, so every window is built on a configured application.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // Every account gets the sum of its township's deposits with the typed code, compared as text; an account
    // without any loses its earlier amount; only accounts with an amount are printed (in Persian digits),
    // numbered from 1.
    void amountsPerAccount_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<QStringList>("printedAccounts");
        for (const QString& engine : dabir::test::engines()) {
            // Row names join the engine and the case, so each case runs once per engine.
            auto row = [&](const char* name, const char* code, QList<qint64> amounts, QStringList printed) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << QString::fromLatin1(code) << amounts << printed;
            };
            // Accounts 1003 and 1004 end at 0, so only 1001 and 1002 are printed.
            row("12", "12", {3500000, 250000, 0, 0}, {QStringLiteral("1001"), QStringLiteral("1002")});
            row("12.5", "12.5", {0, 400000, 0, 0}, {QStringLiteral("1002")});
            // Every amount becomes 0, the total is written as "0", and a document is still printed
            // with no account on it.
            row("12.50 is another text", "12.50", {0, 0, 0, 0}, {});
            // Code 13 matches only the 700000 deposit of the first township.
            row("13", "13", {700000, 0, 0, 0}, {QStringLiteral("1001")});
        }
    }
    void amountsPerAccount() {
        QFETCH(QString, engine);
        QFETCH(QString, code);
        QFETCH(QList<qint64>, amounts);
        QFETCH(QStringList, printedAccounts);
        Remittance r(engine);
        QVERIFY(r.started);
        r.window->show();
        r.window->listCodeBox()->setText(code);
        // The box holds the code, and Return triggers the window's default button, starting the
        // whole run.
        QTest::keyClick(r.window->listCodeBox(), Qt::Key_Return);  // the default button
        // A run that succeeds shows no message box.
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        QCOMPARE(r.amounts(), amounts);
        // The expected total is the sum of the expected amounts, compared as the text in t, with
        // the typed code in t4.
        qint64 total = 0;
        for (qint64 a : amounts) total += a;
        QCOMPARE(r.settings(), (QStringList{QString::number(total), code}));
        // One document is printed per run, even when no account has an amount.
        QCOMPARE(r.program.printed.documents.size(), 1);
        const auto& page = r.program.printed.last().pages.constFirst();
        for (const QString& account :
             {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004")})
            QCOMPARE(page.hasText(dabir::test::persianDigits(account)), printedAccounts.contains(account));
        QCOMPARE(page.hasText(QStringLiteral("۲")),
                 printedAccounts.size() >= 2);  // row numbers of listed rows
        // A finished run hides the window and closes its accounts table.
        QVERIFY(!r.window->isVisible());
        QCOMPARE(r.window->accountsTable()->isOpen(), false);
    }

    // An empty code does nothing; a cancelled input dialog still leaves the amounts stored and the window
    // closed.
    void emptyCodeAndCancel_data() { dabir::test::addEngineRows(); }
    void emptyCodeAndCancel() {
        QFETCH(QString, engine);
        Remittance r(engine);
        QVERIFY(r.started);
        r.window->show();
        // With the code box still empty, the click leaves the window open, the amounts as seeded
        // (900 still on 1003) and no print dialog shown.
        r.window->acceptButton()->click();
        QVERIFY(r.window->isVisible());
        QCOMPARE(r.amounts(), (QList<qint64>{0, 0, 900, 0}));
        QCOMPARE(r.program.printed.dialogs.size(), 0);

        // The queued empty answer cancels the print dialog that comes after the amounts are
        // written.
        r.program.printed.answers.append(std::nullopt);
        r.window->listCodeBox()->setText(QStringLiteral("12"));
        r.window->acceptButton()->click();
        QCOMPARE(r.program.printed.dialogs.size(), 1);
        QCOMPARE(r.program.printed.documents.size(), 0);
        // The amounts written before the dialog stay written after the cancel, and the window is
        // closed all the same.
        QCOMPARE(r.amounts(), (QList<qint64>{3500000, 250000, 0, 0}));
        QVERIFY(!r.window->isVisible());
    }

    // The code typed with Persian or Arabic-Indic digits is the same code; a township whose account is
    // written with the Persian kaf and yeh gets the deposits written with the Arabic ones.
    void typedFormsOfTheSameCode_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        for (const QString& engine : dabir::test::engines()) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" Persian digits")))
                << engine << QStringLiteral("۱۲");
            QTest::newRow(qPrintable(engine + QStringLiteral(" Arabic-Indic digits")))
                << engine << QStringLiteral("١٢");
        }
    }
    void typedFormsOfTheSameCode() {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        Remittance r(engine);
        QVERIFY(r.started);
        {
            auto c = r.program.site.db().connect();
            // A fifth account whose township is written with the Persian letters; its amount
            // starts at 0.
            c->execute(
                QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, 0)")
                    .arg(c->q(QStringLiteral("hesab_shahrstan")), c->q(QStringLiteral("name_shahrstan")),
                         c->q(QStringLiteral("shomare_hesab")), c->q(QStringLiteral("mablagh"))),
                {QStringLiteral("کازرون"), QStringLiteral("1005")});
            // A deposit of 60000 under code 12 whose township name uses the Arabic kaf, so it
            // matches only if the letters are treated as the same.
            c->execute(
                QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (12, ?, 60000)")
                    .arg(c->q(QStringLiteral("tankha_varizi")), c->q(QStringLiteral("sh_fehrest")),
                         c->q(QStringLiteral("nam_shahrestan")), c->q(QStringLiteral("tankha_varizi"))),
                {QStringLiteral("كازرون")});  // Arabic kaf
        }
        r.window->show();
        QVERIFY(QTest::qWaitForWindowActive(r.window));
        RunningProgram::typeText(r.window->listCodeBox(), typed);
        // The box holds the code in Latin digits as soon as it is typed, whichever digits were
        // typed.
        QCOMPARE(r.window->listCodeBox()->text(), QStringLiteral("12"));
        QTest::keyClick(r.window->listCodeBox(), Qt::Key_Return);
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        QCOMPARE(r.amounts(), (QList<qint64>{3500000, 250000, 0, 0, 60000}));
        // 3500000 + 250000 + 60000 = 3810000.
        QCOMPARE(r.settings(), (QStringList{QStringLiteral("3810000"), QStringLiteral("12")}));
    }

    // A run that fails part-way (here the settings row is gone when the totals are written, after every
    // account's amount) leaves every amount as it was, shows the layer's error and prints nothing.
    void failurePartWayChangesNothing_data() { dabir::test::addEngineRows(); }
    void failurePartWayChangesNothing() {
        QFETCH(QString, engine);
        Remittance r(engine);
        QVERIFY(r.started);
        r.window->show();
        {
            auto c = r.program.site.db().connect();
            // With no settings row, writing the totals fails after every account's amount has been
            // written.
            c->execute(QStringLiteral("DELETE FROM %1").arg(c->q(QStringLiteral("masolin"))));
        }
        r.window->listCodeBox()->setText(QStringLiteral("12"));
        r.window->acceptButton()->click();
        // Exactly one message is shown: the error of the database layer.
        QCOMPARE(r.program.prompter.boxTexts().size(), 1);
        // Every amount, including the 900, is back as it was, so the amounts written before the
        // failure were undone with it.
        QCOMPARE(r.amounts(), (QList<qint64>{0, 0, 900, 0}));
        QCOMPARE(r.program.printed.documents.size(), 0);
        QVERIFY(r.window->isVisible());
        // The table stays open on all four accounts, and its current row still reads 0.
        QCOMPARE(r.window->accountsTable()->recordCount(), 4);
        QCOMPARE(r.window->accountsTable()->value(QStringLiteral("mablagh")).toLongLong(), 0);
        // The window was left open by the failure, so it is closed here.
        r.window->closeWindow();
    }

    // A second workstation's run on the same accounts holds this one off until it has ended; this run then
    // writes its own amounts whole, never a mixture.
    void runsOneAfterTheOther_data() { dabir::test::addEngineRows(); }
    void runsOneAfterTheOther() {
        QFETCH(QString, engine);
        Remittance r(engine);
        QVERIFY(r.started);
        r.window->show();
        std::atomic<bool> holding{false};
        std::atomic<bool> committed{false};
        // A second connection in its own thread locks every account by setting each amount to 5
        // inside a transaction, then holds the lock for 800 ms before committing.
        std::thread other([&] {
            auto c = r.program.site.db().connect();
            QSqlDatabase db = c->database();
            db.transaction();
            c->execute(QStringLiteral("UPDATE %1 SET %2 = 5")
                           .arg(c->q(QStringLiteral("hesab_shahrstan")), c->q(QStringLiteral("mablagh"))));
            holding = true;
            QThread::msleep(800);
            db.commit();
            committed = true;
        });
        // The click must come only while the other transaction holds its lock.
        QVERIFY(QTest::qWaitFor([&] { return holding.load(); }));
        r.window->listCodeBox()->setText(QStringLiteral("12"));
        r.window->acceptButton()->click();
        // Read straight after the click returns: true only if the run waited until the other
        // commit.
        const bool endedAfterTheOther = committed.load();
        other.join();
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        QVERIFY(endedAfterTheOther);
        // Accounts 1003 and 1004 read 0 and not 5, so this run rewrote every account after the
        // other run ended.
        QCOMPARE(r.amounts(), (QList<qint64>{3500000, 250000, 0, 0}));
    }

    // How a stored list code becomes text: 12.0 gives "12", 12.5 gives "12.5", null gives an empty
    // string, and the string "12.50" gives "12.5".
    void listCodeText_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << QVariant(12.0) << QStringLiteral("12");
        QTest::newRow("half") << QVariant(12.5) << QStringLiteral("12.5");
        QTest::newRow("null") << QVariant() << QString();
        QTest::newRow("text") << QVariant(QStringLiteral("12.50")) << QStringLiteral("12.5");
    }
    void listCodeText() {
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QCOMPARE(BankRemittanceWindow::listCodeText(stored), text);
    }
};

QTEST_MAIN(RemittanceTest)
#include "tst_remittance.moc"
