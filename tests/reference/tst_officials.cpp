// The officials window in the running program: viewing and editing, saving by leaving the row, closing that
// drops what was not saved, the locked name lines, the hidden settings box, and the letter counter it sets.

#include "support/RunningProgram.h"

#include "data/entry/LetterCounter.h"
#include "reference/OfficialsWindow.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTest>

using dabir::reference::OfficialsWindow;
using dabir::test::RunningProgram;

namespace {

const QStringList kColumns{QStringLiteral("nam_dasgah1"), QStringLiteral("modirkol1"), QStringLiteral("zihsab2"),
                           QStringLiteral("masol1"),      QStringLiteral("sal"),       QStringLiteral("total"),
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
    auto c = p.site.db().connect();
    QStringList quoted;
    for (const QString& column : kColumns) quoted << c->q(column);
    QSqlQuery q = c->exec(
        QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), c->q(QStringLiteral("masolin"))));
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < kColumns.size(); ++i) row[kColumns[i]] = q.value(i).toString();
    return row;
}

void setStored(RunningProgram& p, const QString& column, const QString& value) {
    auto c = p.site.db().connect();
    c->execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(c->q(QStringLiteral("masolin")), c->q(column)), {value});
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
            typeInto(box, step.section(QLatin1Char('='), 1));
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
        row("change the year, close, save") << QStringList{"F6", "sal=06", "Esc"} << QVariantMap{{"sal", "06"}}
                                            << false << false << QStringList{"save"};
        row("change the year, close, stay") << QStringList{"F6", "sal=06", "Esc"} << QVariantMap{} << true << true
                                            << QStringList{"stay"};
        row("change the year, F8, close") << QStringList{"F6", "sal=06", "F8", "Esc"}
                                          << QVariantMap{{"sal", "06"}} << false << false << none;
        row("Enter saves") << QStringList{"F6", "sal=06", "Enter@sal"} << QVariantMap{{"sal", "06"}} << true << true
                           << none;
        row("saved, changed again, closed, discard")
            << QStringList{"F6", "sal=06", "F8", "sal=07", "modirkol1=" + manager, "Esc"}
            << QVariantMap{{"sal", "06"}} << false << false << QStringList{"discard"};
        row("officials saved together")
            << QStringList{"F6", "modirkol1=" + manager, "zihsab2=" + comptroller, "masol1=" + manager, "F8"}
            << QVariantMap{{"modirkol1", manager}, {"zihsab2", comptroller}, {"masol1", manager}} << true << true
            << none;
        row("Persian digits in the year") << QStringList{"F6", "sal=۰۷", "F8"} << QVariantMap{{"sal", "07"}} << true
                                          << true << none;
        // The year is copied into every letter, whose year holds four characters.
        row("year bounded by the letters' year") << QStringList{"F6", "sal=140506", "F8"}
                                                 << QVariantMap{{"sal", "1405"}} << true << true << none;
        // Viewing: every box is locked, and Enter does not save.
        row("typing while viewing") << QStringList{"sal=06", "modirkol1=" + manager, "F8", "Enter@sal"}
                                    << QVariantMap{} << true << false << none;
        row("the name lines stay locked") << QStringList{"F6", "nam_dasgah1=" + manager, "F8"} << QVariantMap{}
                                          << true << true << none;
        row("the hidden box stays shut when editing") << QStringList{"F6", "programing=x", "F8"} << QVariantMap{}
                                                      << true << true << none;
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

void OfficialsTest::counterDecidesTheNextIndicator_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("next");
    for (const QString& engine : dabir::test::engines()) {
        QTest::newRow(qPrintable(engine + QStringLiteral("/n gives n + 1"))) << engine << "41" << qint64(42);
        QTest::newRow(qPrintable(engine + QStringLiteral("/restart value gives 1"))) << engine << "999999999"
                                                                                      << qint64(1);
        QTest::newRow(qPrintable(engine + QStringLiteral("/Persian digits"))) << engine << "۴۱" << qint64(42);
    }
}

void OfficialsTest::counterDecidesTheNextIndicator() {
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(qint64, next);
    RunningProgram p(engine);
    p.seedSettings(QStringLiteral("05"), 7);
    QVERIFY(p.start());
    OfficialsWindow* w = open(p);
    QVERIFY(w);
    QCOMPARE(w->box(QStringLiteral("total"))->text(), QStringLiteral("7"));
    runSteps(w, {"F6", "total=" + typed, "F8", "Esc"});
    QCOMPARE(p.prompter.boxTexts(), QStringList());

    auto c = p.site.db().connect();
    QSqlQuery q = c->exec(QStringLiteral("SELECT %1 FROM %2").arg(c->q(QStringLiteral("ID")), c->q(QStringLiteral("masolin"))));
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
