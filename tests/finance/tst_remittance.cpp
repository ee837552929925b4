// The bank remittance: the petty-cash deposits of one list code added up per township account, stored in
// the accounts, totalled into the settings row, and the accounts with an amount printed as the order.
#include "support/RunningProgram.h"

#include "finance/BankRemittanceWindow.h"

#include <QSqlQuery>

using dabir::finance::BankRemittanceWindow;
using dabir::test::RunningProgram;

namespace {

struct Remittance {
    explicit Remittance(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 0);
        auto c = program.site.db().connect();
        const QString accounts = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                                     .arg(c->q(QStringLiteral("hesab_shahrstan")), c->q(QStringLiteral("name_shahrstan")),
                                          c->q(QStringLiteral("shomare_hesab")), c->q(QStringLiteral("shobe")),
                                          c->q(QStringLiteral("mablagh")));
        // The third account had an amount from an earlier run; the fourth is spelled unlike its deposits.
        c->execute(accounts, {QStringLiteral("شهر الف"), QStringLiteral("1001"), QStringLiteral("شعبه یک"), 0});
        c->execute(accounts, {QStringLiteral("شهر ب"), QStringLiteral("1002"), QStringLiteral("شعبه دو"), 0});
        c->execute(accounts, {QStringLiteral("شهر ج"), QStringLiteral("1003"), QStringLiteral("شعبه سه"), 900});
        c->execute(accounts, {QStringLiteral("شهر د "), QStringLiteral("1004"), QStringLiteral("شعبه چهار"), 0});
        const QString deposits = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                     .arg(c->q(QStringLiteral("tankha_varizi")), c->q(QStringLiteral("sh_fehrest")),
                                          c->q(QStringLiteral("nam_shahrestan")), c->q(QStringLiteral("tankha_varizi")));
        c->execute(deposits, {12.0, QStringLiteral("شهر الف"), 1500000});
        c->execute(deposits, {13.0, QStringLiteral("شهر الف"), 700000});
        c->execute(deposits, {12.0, QStringLiteral("شهر الف"), 2000000});
        c->execute(deposits, {12.5, QStringLiteral("شهر ب"), 400000});
        c->execute(deposits, {12.0, QStringLiteral("شهر ب"), 250000});
        c->execute(deposits, {12.0, QStringLiteral("شهر د"), 10000});
        started = program.start();
        window = program.forms->find<BankRemittanceWindow>(QStringLiteral("TForm31"));
    }

    QList<qint64> amounts() {
        auto c = program.site.db().connect();
        QSqlQuery q = c->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(c->q(QStringLiteral("mablagh")), c->q(QStringLiteral("hesab_shahrstan")),
                                       c->q(QStringLiteral("id"))));
        QList<qint64> all;
        while (q.next())
            all << q.value(0).toLongLong();
        return all;
    }

    QStringList settings() {
        auto c = program.site.db().connect();
        QSqlQuery q = c->exec(QStringLiteral("SELECT %1, %2 FROM %3")
                                  .arg(c->q(QStringLiteral("t")), c->q(QStringLiteral("t4")), c->q(QStringLiteral("masolin"))));
        return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString()} : QStringList();
    }

    RunningProgram program;
    bool started = false;
    BankRemittanceWindow* window = nullptr;
};

}  // namespace

class RemittanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // Every account gets the sum of its township's deposits with the typed code, compared as text; an account
    // without any loses its earlier amount; only accounts with an amount are printed, numbered from 1.
    void amountsPerAccount_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<QStringList>("printedAccounts");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name, const char* code, QList<qint64> amounts, QStringList printed) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << QString::fromLatin1(code) << amounts << printed;
            };
            row("12", "12", {3500000, 250000, 0, 0}, {QStringLiteral("1001"), QStringLiteral("1002")});
            row("12.5", "12.5", {0, 400000, 0, 0}, {QStringLiteral("1002")});
            row("12.50 is another text", "12.50", {0, 0, 0, 0}, {});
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
        QTest::keyClick(r.window->listCodeBox(), Qt::Key_Return);  // the default button
        QCOMPARE(r.program.prompter.boxTexts(), QStringList());
        QCOMPARE(r.amounts(), amounts);
        qint64 total = 0;
        for (qint64 a : amounts)
            total += a;
        QCOMPARE(r.settings(), (QStringList{QString::number(total), code}));
        QCOMPARE(r.program.printed.documents.size(), 1);
        const auto& page = r.program.printed.last().pages.constFirst();
        for (const QString& account : {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
                                       QStringLiteral("1004")})
            QCOMPARE(page.hasText(account), printedAccounts.contains(account));
        QCOMPARE(page.hasText(QStringLiteral("2")), printedAccounts.size() >= 2);  // row numbers of listed rows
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
        r.window->acceptButton()->click();
        QVERIFY(r.window->isVisible());
        QCOMPARE(r.amounts(), (QList<qint64>{0, 0, 900, 0}));
        QCOMPARE(r.program.printed.dialogs.size(), 0);

        r.program.printed.answers.append(std::nullopt);
        r.window->listCodeBox()->setText(QStringLiteral("12"));
        r.window->acceptButton()->click();
        QCOMPARE(r.program.printed.dialogs.size(), 1);
        QCOMPARE(r.program.printed.documents.size(), 0);
        QCOMPARE(r.amounts(), (QList<qint64>{3500000, 250000, 0, 0}));
        QVERIFY(!r.window->isVisible());
    }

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
