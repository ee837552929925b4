// The officials window in the running program: viewing and editing, saving by leaving the row, closing that
// drops what was not saved, the locked name lines, the hidden settings box, and the letter counter it sets,
// which never goes back below the indicator numbers the working year has issued.

#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "data/entry/LetterCounter.h"
#include "reference/OfficialsWindow.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTest>

using dabir::reference::OfficialsWindow;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;

namespace {

const QStringList kColumns{QStringLiteral("nam_dasgah1"), QStringLiteral("modirkol1"),
                           QStringLiteral("zihsab2"),     QStringLiteral("masol1"),
                           QStringLiteral("sal"),         QStringLiteral("total"),
                           QStringLiteral("programing")};

// Key presses that carry Persian letters (QTest's own helpers know only Latin keys).
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

// The settings row as the database holds it: column -> text.
QVariantMap storedRow(RunningProgram& p) {
    const QList<QVariantList> rows =
        StoredRows(p.site.db().connect(), QStringLiteral("masolin")).rows(kColumns);
    QVariantMap row;
    if (!rows.isEmpty())
        for (int i = 0; i < kColumns.size(); ++i) row[kColumns[i]] = rows.first()[i].toString();
    return row;
}

void setStored(RunningProgram& p, const QString& column, const QString& value) {
    auto c = p.site.db().connect();
    c->execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(c->q(QStringLiteral("masolin")), c->q(column)),
               {value});
}

OfficialsWindow* open(RunningProgram& p) {
    auto* w = p.forms->find<OfficialsWindow>(QStringLiteral("TForm23"));
    if (!w)
        return nullptr;
    w->show();
    return QTest::qWaitForWindowActive(w) && w->table()->isOpen() ? w : nullptr;
}

// Runs a list of steps as a person would: "F6", "F8", "Esc", "Enter@column", "Ctrl+Shift+F10" press keys
// where the focus is (Enter in the named box); "column=text" selects the box's text and types over it.
void runSteps(OfficialsWindow* w, const QStringList& steps) {
    for (const QString& step : steps) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        if (step == QLatin1String("F6")) {
            QTest::keyClick(focus, Qt::Key_F6);
        } else if (step == QLatin1String("F8")) {
            QTest::keyClick(focus, Qt::Key_F8);
        } else if (step == QLatin1String("Esc")) {
            QTest::keyClick(focus, Qt::Key_Escape);
        } else if (step == QLatin1String("Ctrl+Shift+F10")) {
            QTest::keyClick(focus, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (step.startsWith(QLatin1String("Enter@"))) {
            QLineEdit* box = w->box(step.mid(6));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            const QString column = step.section(QLatin1Char('='), 0, 0);
            QLineEdit* box = w->box(column);
            QVERIFY2(box, qPrintable(column));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            const QString text = step.section(QLatin1Char('='), 1);
            if (text.isEmpty())
                QTest::keyClick(box, Qt::Key_Delete);
            typeInto(box, text);
        }
    }
}

}  // namespace

class OfficialsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void editingSavingAndClosing_data();
    void editingSavingAndClosing();
    void hiddenSettingsBox_data() { dabir::test::addEngineRows(); }
    void hiddenSettingsBox();
    void counterDecidesTheNextIndicator_data();
    void counterDecidesTheNextIndicator();
    void screenshot();
};

void OfficialsTest::editingSavingAndClosing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QVariantMap>("changed");  // stored columns that differ from the seeded row afterwards
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QStringList>("answers");  // to the question asked before unsaved changes are dropped

    const QString manager = QStringLiteral("علی رضایی");
    const QString comptroller = QStringLiteral("ذیحساب");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        const QStringList none;
        // Closing with a change not saved asks: discard drops it, save stores it, stay keeps the window.
        row("change the year, close, discard") << QStringList{"F6", "sal=06", "Esc"} << QVariantMap{} << false
                                               << false << QStringList{"discard"};
        row("change the year, close, save")
            << QStringList{"F6", "sal=06", "Esc"} << QVariantMap{{"sal", "06"}} << false << false
            << QStringList{"save"};
        row("change the year, close, stay")
            << QStringList{"F6", "sal=06", "Esc"} << QVariantMap{} << true << true << QStringList{"stay"};
        row("change the year, F8, close") << QStringList{"F6", "sal=06", "F8", "Esc"}
                                          << QVariantMap{{"sal", "06"}} << false << false << none;
        row("Enter saves") << QStringList{"F6", "sal=06", "Enter@sal"} << QVariantMap{{"sal", "06"}} << true
                           << true << none;
        row("saved, changed again, closed, discard")
            << QStringList{"F6", "sal=06", "F8", "sal=07", "modirkol1=" + manager, "Esc"}
            << QVariantMap{{"sal", "06"}} << false << false << QStringList{"discard"};
        row("officials saved together")
            << QStringList{"F6", "modirkol1=" + manager, "zihsab2=" + comptroller, "masol1=" + manager, "F8"}
            << QVariantMap{{"modirkol1", manager}, {"zihsab2", comptroller}, {"masol1", manager}} << true
            << true << none;
        row("Persian digits in the year")
            << QStringList{"F6", "sal=۰۷", "F8"} << QVariantMap{{"sal", "07"}} << true << true << none;
        // The year is copied into every letter, whose year holds four characters.
        row("year bounded by the letters' year")
            << QStringList{"F6", "sal=140506", "F8"} << QVariantMap{{"sal", "1405"}} << true << true << none;
        // Viewing: every box is locked, and Enter does not save.
        row("typing while viewing") << QStringList{"sal=06", "modirkol1=" + manager, "F8", "Enter@sal"}
                                    << QVariantMap{} << true << false << none;
        row("the name lines stay locked")
            << QStringList{"F6", "nam_dasgah1=" + manager, "F8"} << QVariantMap{} << true << true << none;
        row("the hidden box stays shut when editing")
            << QStringList{"F6", "programing=x", "F8"} << QVariantMap{} << true << true << none;
    }
}

void OfficialsTest::editingSavingAndClosing() {
    QFETCH(QString, engine);
    QFETCH(QStringList, steps);
    QFETCH(QVariantMap, changed);
    QFETCH(bool, visible);
    QFETCH(bool, editing);
    QFETCH(QStringList, answers);

    RunningProgram p(engine);
    p.seedSettings(QStringLiteral("05"), 120);
    setStored(p, QStringLiteral("nam_dasgah1"), QStringLiteral("اداره كل"));
    setStored(p, QStringLiteral("modirkol1"), QStringLiteral("مدير پيشين"));
    QVERIFY(p.start());
    QVariantMap expected = storedRow(p);
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) expected[it.key()] = it.value();

    OfficialsWindow* w = open(p);
    QVERIFY(w);
    QVERIFY(!w->editing());
    QCOMPARE(w->box(QStringLiteral("modirkol1"))->text(), QStringLiteral("مدير پيشين"));
    using Button = dabir::platform::Prompter::Button;
    for (const QString& answer : answers)
        p.prompter.queueButton(answer == QLatin1String("save")      ? Button::Save
                               : answer == QLatin1String("discard") ? Button::Discard
                                                                    : Button::Stay);
    runSteps(w, steps);

    QCOMPARE(p.prompter.boxTexts().size(), answers.size());
    for (const auto& shown : p.prompter.shown())
        QCOMPARE(shown.buttons, dabir::platform::Prompter::Buttons::SaveDiscardStay);
    QCOMPARE(storedRow(p), expected);
    QCOMPARE(w->isVisible(), visible);
    QCOMPARE(w->editing(), editing);
    QCOMPARE(w->editButton()->isHidden(), editing);
    QCOMPARE(w->table()->isOpen(), visible);
    for (const QString& column : OfficialsWindow::editableColumns())
        QCOMPARE(w->box(column)->isReadOnly(), !editing);
    QVERIFY(w->box(QStringLiteral("nam_dasgah1"))->isReadOnly());
    QVERIFY(w->box(QStringLiteral("nam_dasgah2"))->isReadOnly());

    // The next show is viewing again, with what the database holds.
    if (!visible) {
        w = open(p);
        QVERIFY(w);
        QVERIFY(!w->editing());
        QCOMPARE(w->box(QStringLiteral("sal"))->text(), expected.value(QStringLiteral("sal")).toString());
    }
}

void OfficialsTest::hiddenSettingsBox() {
    QFETCH(QString, engine);
    RunningProgram p(engine);
    p.seedSettings();
    QVERIFY(p.start());
    OfficialsWindow* w = open(p);
    QVERIFY(w);
    QLineEdit* hidden = w->box(QStringLiteral("programing"));
    QVERIFY(hidden->isHidden());

    runSteps(w, {"Ctrl+Shift+F10", "programing=abc", "F8"});
    QVERIFY(hidden->isVisible());
    QVERIFY(!hidden->isReadOnly());
    QCOMPARE(storedRow(p).value(QStringLiteral("programing")).toString(), QStringLiteral("abc"));

    runSteps(w, {"Esc"});
    QVERIFY(!w->isVisible());
    w = open(p);
    QVERIFY(w);
    QVERIFY(hidden->isHidden());
    QVERIFY(hidden->isReadOnly());
    QCOMPARE(hidden->text(), QStringLiteral("abc"));
    QCOMPARE(p.prompter.boxTexts(), QStringList());
}

// Letters are stored in 05 up to number 40 and in 04 up to 90; 06 has none. A save may set the counter to
// the highest number of the year being saved or above, and to the restart value only in a year without
// letters; otherwise it is refused whole with the highest number named, the focus goes to the counter box,
// and what was typed stays there to be corrected and saved.
void OfficialsTest::counterDecidesTheNextIndicator_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("year");     // typed into the year box; empty: left as 05
    QTest::addColumn<QString>("typed");    // typed into the counter box
    QTest::addColumn<QString>("refusal");  // "below", "restart", or empty when the save is stored
    QTest::addColumn<qint64>("highest");   // the number a refusal names
    QTest::addColumn<qint64>("next");      // the next indicator number once stored
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name, const QString& year, const QString& typed, const char* refusal,
                       qint64 highest, qint64 next) {
            QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name)))
                << engine << year << typed << QString::fromLatin1(refusal) << highest << next;
        };
        row("above the highest", {}, "41", "", 0, 42);
        row("equal to the highest", {}, "40", "", 0, 41);
        row("below the highest", {}, "39", "below", 40, 41);
        row("far below", {}, "0", "below", 40, 41);
        row("restart value with letters in the year", {}, "999999999", "restart", 40, 41);
        row("emptied with letters in the year", {}, "", "restart", 40, 41);
        row("Persian digits above", {}, "۴۱", "", 0, 42);
        row("Persian digits below", {}, "۳۹", "below", 40, 41);
        row("Arabic-Indic digits below", {}, "٣٩", "below", 40, 41);
        row("year changed to one with higher numbers", "04", "41", "below", 90, 91);
        row("year in Persian digits", "۰۴", "90", "", 0, 91);
        row("restart value in a year without letters", "06", "999999999", "", 0, 1);
        row("low counter in a year without letters", "06", "5", "", 0, 6);
    }
}

void OfficialsTest::counterDecidesTheNextIndicator() {
    QFETCH(QString, engine);
    QFETCH(QString, year);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(qint64, highest);
    QFETCH(qint64, next);
    RunningProgram p(engine);
    p.seedSettings(QStringLiteral("05"), 40);
    {
        auto c = p.site.db().connect();
        for (auto [sal, number] :
             {std::pair{"05", 7}, std::pair{"05", 40}, std::pair{"04", 90}, std::pair{"04", 12}})
            c->execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, 1)")
                           .arg(c->q(QStringLiteral("name_varede")), c->q(QStringLiteral("sal")),
                                c->q(QStringLiteral("shomare_andikator")), c->q(QStringLiteral("noe_name"))),
                       {QString::fromLatin1(sal), number});
    }
    QVERIFY(p.start());
    const QVariantMap before = storedRow(p);
    OfficialsWindow* w = open(p);
    QVERIFY(w);
    QCOMPARE(w->box(QStringLiteral("total"))->text(), QStringLiteral("40"));
    const QString manager = QStringLiteral("علی رضایی");
    QStringList steps{"F6", "modirkol1=" + manager};
    if (!year.isEmpty())
        steps << "sal=" + year;
    runSteps(w, steps << "total=" + typed << "F8");

    const QString savedYear = year.isEmpty() ? QStringLiteral("05") : w->box(QStringLiteral("sal"))->text();
    if (!refusal.isEmpty()) {
        const QString& text = refusal == QLatin1String("restart")
                                  ? dabir::reference::officialsTexts::kCounterRestartRefused
                                  : dabir::reference::officialsTexts::kCounterBelowIssued;
        QCOMPARE(p.prompter.boxTexts(), QStringList{text.arg(savedYear, QString::number(highest))});
        QCOMPARE(p.prompter.shown().constFirst().icon, dabir::platform::Prompter::Icon::Warning);
        QCOMPARE(storedRow(p), before);
        QVERIFY(w->editing());
        QCOMPARE(QApplication::focusWidget(), w->box(QStringLiteral("total")));
        QCOMPARE(w->box(QStringLiteral("modirkol1"))->text(), manager);
        // Corrected, the same save goes through with everything typed.
        p.prompter.clear();
        runSteps(w, {"total=" + QString::number(highest), "F8"});
    }
    QCOMPARE(p.prompter.boxTexts(), QStringList());
    const QVariantMap after = storedRow(p);
    QCOMPARE(after.value(QStringLiteral("modirkol1")).toString(), manager);
    QCOMPARE(after.value(QStringLiteral("sal")).toString(), savedYear);
    runSteps(w, {"Esc"});

    auto c = p.site.db().connect();
    QSqlQuery q = c->exec(
        QStringLiteral("SELECT %1 FROM %2").arg(c->q(QStringLiteral("ID")), c->q(QStringLiteral("masolin"))));
    QVERIFY(q.next());
    QCOMPARE(dabir::entry::allocateIndicatorNumber(*c, q.value(0)), next);
}

void OfficialsTest::screenshot() {
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings(QStringLiteral("05"), 1204);
    setStored(p, QStringLiteral("nam_dasgah1"), QStringLiteral("اداره كل امور اقتصادي و دارايي"));
    setStored(p, QStringLiteral("nam_dasgah2"), QStringLiteral("ذيحسابي"));
    setStored(p, QStringLiteral("modirkol1"), QStringLiteral("علی رضایی"));
    setStored(p, QStringLiteral("modirkol2"), QStringLiteral("مدير كل"));
    QVERIFY(p.start());
    OfficialsWindow* w = open(p);
    QVERIFY(w);
    runSteps(w, {"F6", "Ctrl+Shift+F10"});
    const QString folder = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(QStringLiteral("officials-window.png")));
}

QTEST_MAIN(OfficialsTest)
#include "tst_officials.moc"
