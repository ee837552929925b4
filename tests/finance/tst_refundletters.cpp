// The letters that go out with refund lists: to one township office (its refund beneficiaries or its petty
// cash of one list code) and to the provincial treasury (every refund of one list code). Each selects the
// rows, writes their total into the settings row and prints it.
#include "support/PrintedDigits.h"
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "data/entry/Digits.h"
#include "finance/FinanceTexts.h"
#include "finance/TownshipListWindow.h"
#include "finance/TreasuryRequestWindow.h"
#include "reference/ListEditor.h"

#include <QCheckBox>
#include <QPushButton>

using dabir::finance::TownshipListWindow;
using dabir::finance::TreasuryRequestWindow;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;

namespace {

// One seeded row: list code (fractional codes such as 12.5 occur), township title, amount and
// beneficiary name.
struct Refund {
    double list;
    const char* township;
    qint64 amount;
    const char* beneficiary;
};

// Refund rows and petty-cash rows of the same townships and list codes.
const QList<Refund> kRefunds = {
    {12, "شهر ب", 5000000, "ذینفع یک"},   {12, "شهر الف", 7000000, "ذینفع دو"},
    {12, "شهر الف", 5000001, "ذینفع سه"}, {12.5, "شهر الف", 300, "ذینفع چهار"},
    {13, "شهر الف", 900, "ذینفع پنج"},    {12, "شهر الف", 5000000, "ذینفع شش"},
};

struct Letters {
    // Every refund is inserted twice, into etelaat_esterdadi and into tankha_varizi, before
    // start(), so both windows open on the same six rows; note the township column is
    // nam_shahrstan in one table and nam_shahrestan in the other.
    explicit Letters(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 0);
        auto c = program.site.db().connect();
        for (const Refund& r : kRefunds) {
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                           .arg(c->q(QStringLiteral("etelaat_esterdadi")), c->q(QStringLiteral("sh_fehrest")),
                                c->q(QStringLiteral("nam_shahrstan")), c->q(QStringLiteral("mablagh")),
                                c->q(QStringLiteral("name_zinaf"))),
                       {r.list, QString::fromUtf8(r.township), r.amount, QString::fromUtf8(r.beneficiary)});
            c->execute(
                QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                    .arg(c->q(QStringLiteral("tankha_varizi")), c->q(QStringLiteral("sh_fehrest")),
                         c->q(QStringLiteral("nam_shahrestan")), c->q(QStringLiteral("tankha_varizi"))),
                {r.list, QString::fromUtf8(r.township), r.amount});
        }
        // The start result is kept rather than checked here, so each test stops at its own
        // QVERIFY(l.started).
        started = program.start();
    }

    // Reads column t of the masolin row; a missing value yields "(no row)", which no expectation
    // matches, while a null t converts to an empty string, which is what refused cases compare
    // against.
    QString settingsT() {
        return StoredRows(program.site.db().connect(), QStringLiteral("masolin"))
            .value(QStringLiteral("t"))
            .value_or(QStringLiteral("(no row)"))
            .toString();
    }

    // Which of the amounts were printed, by their grouped text in Persian digits.
    QStringList printedAmounts() const {
        // Searches every page of the last printed document; each amount is listed at most once and
        // in the candidate order, not page order, so 5,000,000, printed for two rows, appears once
        // and expected lists must follow this order.
        QStringList found;
        for (const auto& page : program.printed.last().pages)
            for (const QString& amount :
                 {QStringLiteral("۵٬۰۰۰٬۰۰۰"), QStringLiteral("۷٬۰۰۰٬۰۰۰"), QStringLiteral("۵٬۰۰۰٬۰۰۱"),
                  QStringLiteral("۳۰۰"), QStringLiteral("۹۰۰")})
                if (page.hasText(amount) && !found.contains(amount))
                    found << amount;
        return found;
    }

    RunningProgram program;
    bool started = false;
};

}  // namespace

class RefundLettersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    // One list code and one township, optionally only amounts above 5,000,000; the total written to t is
    // what the letter states; afterwards the window keeps its fields and shows every row again. Bad list
    // codes and townships that could widen the selection are refused with the data layer's words.
    void townshipList_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("township");
        QTest::addColumn<bool>("largeOnly");
        // Totals traced from kRefunds: list 12 in the first township is 7,000,000 + 5,000,001 +
        // 5,000,000 = 17,000,001; above 5,000,000 drops the plain 5,000,000, leaving 12,000,001,
        // so the bound is strict.
        QTest::addColumn<QString>("total");  // empty: refused
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name, const char* window, const char* code, const char* township,
                           bool large, const char* total) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << QString::fromLatin1(window) << QString::fromUtf8(code)
                    << QString::fromUtf8(township) << large << QString::fromLatin1(total);
            };
            row("refunds of 12", "TForm27", "12", "شهر الف", false, "17000001");
            row("refunds above 5,000,000", "TForm27", "12", "شهر الف", true, "12000001");
            row("refunds of 12.5", "TForm27", "12.5", "شهر الف", false, "300");
            // A trailing blank matches no township, so the selection is empty and the total
            // written is 0 rather than a refusal.
            row("trailing blank", "TForm27", "12", "شهر الف ", false, "0");
            row("petty cash of 12", "TForm32", "12", "شهر الف", false, "17000001");
            // The blanks around 13 are accepted and the row selects the single 900 entry.
            row("petty cash of 13", "TForm32", " 13 ", "شهر الف", false, "900");
            // Persian and Arabic-Indic digits in the code select the same rows as ASCII 12.
            row("Persian digits", "TForm27", "۱۲", "شهر الف", false, "17000001");
            row("petty cash in Arabic-Indic digits", "TForm32", "١٢", "شهر الف", false, "17000001");
            // Empty, conditional or apostrophe-bearing input must be refused instead of widening
            // the selection.
            row("empty code", "TForm27", "", "شهر الف", false, "");
            row("code with a condition", "TForm27", "12 or 1=1", "شهر الف", false, "");
            row("apostrophe", "TForm27", "12", "x' or nam_shahrstan <> '", false, "");
            row("petty cash apostrophe", "TForm32", "12", "شهر' or 'a'='a", false, "");
        }
    }
    void townshipList() {
        QFETCH(QString, engine);
        QFETCH(QString, window);
        QFETCH(QString, code);
        QFETCH(QString, township);
        QFETCH(bool, largeOnly);
        QFETCH(QString, total);
        Letters l(engine);
        QVERIFY(l.started);
        auto* w = l.program.forms->find<TownshipListWindow>(window);
        QVERIFY(w);
        // The above-5,000,000 box is shown only on TForm27, the refunds window; TForm32 ignores
        // largeOnly.
        QCOMPARE(w->largeOnlyBox()->isVisibleTo(w), window == QLatin1String("TForm27"));
        w->show();
        w->listCodeBox()->setText(code);
        w->townshipBox()->setText(township);
        w->largeOnlyBox()->setChecked(largeOnly);
        w->acceptButton()->click();
        // Refused: exactly one message box, nothing printed, and t left empty.
        if (total.isEmpty()) {
            QCOMPARE(l.program.prompter.boxTexts().size(), 1);
            // The clerk reads the search's refusal in Persian; the filter's own wording is the box's details.
            QVERIFY(l.program.prompter.shown().constFirst().details.startsWith(QStringLiteral("Filter: ")));
            QVERIFY(!l.program.prompter.boxTexts().constFirst().contains(QStringLiteral("Filter")));
            QCOMPARE(l.program.printed.documents.size(), 0);
            QCOMPARE(l.settingsT(), QString());
        } else {
            QCOMPARE(l.program.prompter.boxTexts(), QStringList());
            QCOMPARE(l.settingsT(), total);
            QCOMPARE(l.program.printed.documents.size(), 1);
            const qint64 sum = total.toLongLong();
            // A total of 0 has no grouped text to look for, so the last page is only searched for
            // non-zero totals.
            const QString grouped = sum == 0 ? QString() : dabir::test::persianGrouped(sum);
            if (!grouped.isEmpty())
                QVERIFY2(l.program.printed.last().pages.constLast().hasText(grouped), qPrintable(grouped));
            const auto dialog = l.program.printed.dialogs.constFirst();
            // The print dialog must have offered five fields.
            QCOMPARE(dialog.fields.size(), 5);
        }
        // Whether refused or printed, the window must end unfiltered on all six rows, still
        // visible, with the list code shown in ASCII digits, so "۱۲" reads back as "12".
        QCOMPARE(w->rowsTable()->filter(), QString());
        QCOMPARE(w->rowsTable()->recordCount(), kRefunds.size());
        QVERIFY(w->isVisible());
        QCOMPARE(w->listCodeBox()->text(), dabir::entry::asciiDigits(code));
        w->closeWindow();
    }

    // The township is compared as searches compare: typed with the Arabic kaf and yeh it finds the rows
    // written with the Persian ones. A wildcard would widen the selection and is refused. F1 (and Enter in
    // the list code) opens the companies and persons list to choose the township from; the chosen title
    // replaces the typed one, leaving the list without a choice keeps it.
    void townshipSpellingAndChoice_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("window");
        for (const QString& engine : dabir::test::engines())
            for (const char* window : {"TForm27", "TForm32"})
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(window)))
                    << engine << QString::fromLatin1(window);
    }
    void townshipSpellingAndChoice() {
        QFETCH(QString, engine);
        QFETCH(QString, window);
        Letters l(engine);
        QVERIFY(l.started);
        const QString persian = QStringLiteral("کرمانشاهی");
        {
            auto c = l.program.site.db().connect();
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (12, ?, 40)")
                           .arg(c->q(QStringLiteral("etelaat_esterdadi")), c->q(QStringLiteral("sh_fehrest")),
                                c->q(QStringLiteral("nam_shahrstan")), c->q(QStringLiteral("mablagh"))),
                       {persian});
            c->execute(
                QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (12, ?, 40)")
                    .arg(c->q(QStringLiteral("tankha_varizi")), c->q(QStringLiteral("sh_fehrest")),
                         c->q(QStringLiteral("nam_shahrestan")), c->q(QStringLiteral("tankha_varizi"))),
                {persian});
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, ?)")
                           .arg(c->q(QStringLiteral("vahed_girande")), c->q(QStringLiteral("cod")),
                                c->q(QStringLiteral("onvan"))),
                       {persian});
        }
        auto* w = l.program.forms->find<TownshipListWindow>(window);
        QVERIFY(w);
        w->show();
        w->listCodeBox()->setText(QStringLiteral("12"));
        w->townshipBox()->setText(QStringLiteral("كرمانشاهي"));  // Arabic kaf and yeh
        w->acceptButton()->click();
        QCOMPARE(l.program.prompter.boxTexts(), QStringList());
        // 40 means the Arabic-spelled search matched only the new row and none of the seeded
        // townships.
        QCOMPARE(l.settingsT(), QStringLiteral("40"));

        w->townshipBox()->setText(QStringLiteral("شهر*"));
        w->acceptButton()->click();
        QCOMPARE(l.program.prompter.boxTexts(), QStringList{dabir::finance::texts::kTownshipWildcardText});
        // The refused wildcard printed nothing; the one document is the letter printed just
        // before.
        QCOMPARE(l.program.printed.documents.size(), 1);

        auto* companies =
            qobject_cast<dabir::reference::ListEditor*>(l.program.forms->window(QStringLiteral("Tform3")));
        QVERIFY(companies);
        // The cancelled run comes first: it must keep the typed wildcard text, which the choosing
        // run then replaces.
        for (const bool choose : {false, true}) {
            RunningProgram::whileModal(
                companies, [&] { w->companiesButton()->click(); },
                [&] {
                    if (choose)
                        QTest::mouseClick(companies->chooseButton(), Qt::LeftButton);
                    else
                        companies->findChild<QPushButton*>(QStringLiteral("ExitButton"))->click();
                });
            // The list may hide after whileModal returns, so the check waits for it before reading
            // the township box.
            QVERIFY(QTest::qWaitFor([&] { return !companies->isVisible(); }));
            QCOMPARE(w->townshipBox()->text(), choose ? persian : QStringLiteral("شهر*"));
        }
        w->closeWindow();
    }

    // The treasury request lists every refund of the code (12, not 12.5), grouped by township name, and
    // states their total; a cancelled dialog prints nothing and still shows every row afterwards.
    void treasuryRequest_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("amounts");
        for (const QString& engine : dabir::test::engines()) {
            auto row = [&](const char* name, const char* code, bool cancel, const char* total,
                           QStringList amounts) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << QString::fromUtf8(code) << cancel << QString::fromLatin1(total) << amounts;
            };
            // List 12 across every township: 5,000,000 + 7,000,000 + 5,000,001 + 5,000,000 =
            // 22,000,001; the 12.5 row is excluded.
            row("12", "12", false, "22000001",
                {QStringLiteral("۵٬۰۰۰٬۰۰۰"), QStringLiteral("۷٬۰۰۰٬۰۰۰"), QStringLiteral("۵٬۰۰۰٬۰۰۱")});
            row("12.5", "12.5", false, "300", {QStringLiteral("۳۰۰")});
            // A code with no rows still prints, stating 0 and no amounts.
            row("none", "99", false, "0", {});
            // The cancelled row still writes 900 to t and shows the dialog, but prints no
            // document.
            row("cancelled", "13", true, "900", {});
            // A code that is not a number is refused before any dialog appears.
            row("not a number", "1x", false, "", {});
            row("Persian digits", "۱۲", false, "22000001",
                {QStringLiteral("۵٬۰۰۰٬۰۰۰"), QStringLiteral("۷٬۰۰۰٬۰۰۰"), QStringLiteral("۵٬۰۰۰٬۰۰۱")});
        }
    }
    void treasuryRequest() {
        QFETCH(QString, engine);
        QFETCH(QString, code);
        QFETCH(bool, cancel);
        QFETCH(QString, total);
        QFETCH(QStringList, amounts);
        Letters l(engine);
        QVERIFY(l.started);
        auto* w = l.program.forms->find<TreasuryRequestWindow>(QStringLiteral("TForm28"));
        w->show();
        // A queued nullopt answer makes the print dialog come back as cancelled.
        if (cancel)
            l.program.printed.answers.append(std::nullopt);
        w->listCodeBox()->setText(code);
        // Return in the list code box starts the request; there is no button press here.
        QTest::keyClick(w->listCodeBox(), Qt::Key_Return);
        if (total.isEmpty()) {
            QCOMPARE(l.program.prompter.boxTexts().size(), 1);
            QCOMPARE(l.settingsT(), QString());
            QCOMPARE(l.program.printed.dialogs.size(), 0);
        } else {
            QCOMPARE(l.program.prompter.boxTexts(), QStringList());
            QCOMPARE(l.settingsT(), total);
            QCOMPARE(l.program.printed.dialogs.size(), 1);
            QCOMPARE(l.program.printed.documents.size(), cancel ? 0 : 1);
            if (!cancel)
                QCOMPARE(l.printedAmounts(), amounts);
        }
        // Afterwards the refunds table is unfiltered, sorted by nam_shahrstan, with its current
        // row on that township.
        QCOMPARE(w->refundsTable()->filter(), QString());
        QCOMPARE(w->refundsTable()->sort(), QStringLiteral("nam_shahrstan"));
        QCOMPARE(w->refundsTable()->text(QStringLiteral("nam_shahrstan")), QStringLiteral("شهر الف"));
        w->closeWindow();
    }
};

QTEST_MAIN(RefundLettersTest)
#include "tst_refundletters.moc"
