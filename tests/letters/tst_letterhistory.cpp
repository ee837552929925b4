// A letter's history in the letter window, and the deleted letters the record search lists and the
// administrator puts back.
#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "data/history/HistoryTables.h"
#include "letters/DeletedLettersWindow.h"
#include "letters/HistoryTexts.h"
#include "letters/LetterHistoryWindow.h"
#include "letters/LetterWindow.h"
#include "letters/RecordSearchWindow.h"
#include "ui/Session.h"

#include <QPushButton>
#include <QTableWidget>

using dabir::Dataset;
using dabir::letters::DeletedLettersWindow;
using dabir::letters::LetterHistoryWindow;
using dabir::letters::LetterWindow;
using dabir::letters::RecordSearchWindow;
using dabir::platform::Prompter;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;
namespace ht = dabir::letters::history_texts;

namespace {

// A program whose database also has the history tables and triggers for its engine, created before
// start so that every later change is recorded.
struct HistorySite {
    explicit HistorySite(const QString& engine) : program(engine) {
        program.seedSettings(QStringLiteral("05"), 50);
        auto c = program.site.db().connect();
        for (const QString& statement : dabir::history::createStatements(program.site.db().backend()))
            c->execute(statement);
        started = program.start();
    }

    // A letter written and corrected through the program's own connection, as the letter window would.
    qint64 addLetter(int indicator, const QString& subject, const QString& corrected) {
        auto c = program.site.db().connect();
        // Inserting and then updating the subject leaves one insert and one update in the history.
        // The returned ID is looked up by indicator and is 0 when no row is found.
        c->execute(
            QStringLiteral("INSERT INTO name_varede (shomare_andikator, noe_name, sal, mozoe, tarikh_name) "
                           "VALUES (?, 1, '05', ?, '05/09/01')"),
            {indicator, subject});
        c->execute(QStringLiteral("UPDATE name_varede SET mozoe = ? WHERE shomare_andikator = ?"),
                   {corrected, indicator});
        return StoredRows(*c, QStringLiteral("name_varede"))
            .where({{QStringLiteral("shomare_andikator"), indicator}})
            .value(QStringLiteral("ID"))
            .value_or(QVariant())
            .toLongLong();
    }

    // Text of every cell of row r, with an empty string for a cell without an item.
    static QStringList row(const QTableWidget* table, int r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        return cells;
    }

    RunningProgram program;
    bool started = false;
};

}  // namespace

class LetterHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // The letter window's history button lists the current letter's changes, newest first, with the field's
    // caption and its old and new values; a register without history says so.
    void historyOfTheCurrentLetter_data() { dabir::test::addEngineRows(); }
    void historyOfTheCurrentLetter() {
        QFETCH(QString, engine);
        HistorySite site(engine);
        QVERIFY(site.started);
        const qint64 key = site.addLetter(12, QStringLiteral("خرید"), QStringLiteral("خرید کاغذ"));
        auto* window = site.program.forms->find<LetterWindow>(QStringLiteral("TForm5"));
        window->show();
        // Making the letter current is what the history button lists changes for.
        QVERIFY(window->lettersTable()->locate(QStringLiteral("ID"), key));
        LetterHistoryWindow* history = window->historyWindow();
        auto* button = window->findChild<QPushButton*>(QStringLiteral("HistoryButton"));
        QVERIFY(button && button->isEnabled());
        QStringList newest;
        QStringList oldest;
        int rows = 0;
        // The first step clicks the button, and the second reads the table while the window is
        // modal, then hides it so the modal loop ends.
        RunningProgram::whileModal(
            history, [&] { button->click(); },
            [&] {
                const QTableWidget* table = history->changesTable();
                rows = table->rowCount();
                newest = HistorySite::row(table, 0);
                oldest = HistorySite::row(table, rows - 1);
                history->hide();
            });
        QVERIFY(site.program.prompter.boxTexts().isEmpty());
        // From column 3 on, a row holds the kind of change, the field's caption, the old value and
        // the new value.
        QCOMPARE(newest.mid(3), (QStringList{ht::kUpdated, QStringLiteral("موضوع"), QStringLiteral("خرید"),
                                             QStringLiteral("خرید کاغذ")}));
        QVERIFY2(newest[0].startsWith(QStringLiteral("1405/09/")), qPrintable(newest[0]));
        QCOMPARE(oldest[3], ht::kInserted);
        QVERIFY(rows >= 6);  // the insert's columns and the update

        // A register made before the history: the window says so and stays hidden.
        auto c = site.program.site.db().connect();
        // Dropping the triggers makes the register look as if it had never kept history.
        for (const QString& statement : dabir::history::dropTriggerStatements(c->settings().backend))
            c->execute(statement);
        button->click();
        QVERIFY(!history->isVisible());
        // The only message is the one saying no history is kept, and the history window is never
        // shown.
        QCOMPARE(site.program.prompter.boxTexts(), QStringList{ht::kNotKept});
    }

    // The record search lists the working year's deleted letters with who deleted them; only the
    // administrator may put one back, it comes back with its year and number, and a number taken meanwhile
    // is refused.
    void deletedLettersRestored_data() { dabir::test::addEngineRows(); }
    void deletedLettersRestored() {
        QFETCH(QString, engine);
        HistorySite site(engine);
        QVERIFY(site.started);
        site.addLetter(21, QStringLiteral("الف"), QStringLiteral("الف ۱"));
        site.addLetter(22, QStringLiteral("ب"), QStringLiteral("ب ۱"));
        auto c = site.program.site.db().connect();
        // Both letters are deleted, then number 22 is taken again by a new letter, so restoring
        // the old 22 must be refused.
        c->execute(QStringLiteral("DELETE FROM name_varede WHERE shomare_andikator IN (21, 22)"));
        c->execute(QStringLiteral(
            "INSERT INTO name_varede (shomare_andikator, noe_name, sal) VALUES (22, 2, '05')"));

        auto* search = site.program.forms->find<RecordSearchWindow>(QStringLiteral("TForm22"));
        DeletedLettersWindow* deleted = search->deletedLettersWindow();
        auto open = [&] { search->findChild<QPushButton*>(QStringLiteral("DeletedLettersButton"))->click(); };

        // The clerk sees both deleted letters listed, but the restore button is disabled.
        RunningProgram::whileModal(deleted, open, [&] {
            QCOMPARE(deleted->lettersTable()->rowCount(), 2);
            QVERIFY(!deleted->restoreButton()->isEnabled());  // a clerk only sees them
            deleted->hide();
        });

        // Only after this does the list offer restoring.
        site.program.context.session().setAdministrator(true);
        bool enabled = false;
        QStringList outcomes;  // "number:restored" for each row tried
        RunningProgram::whileModal(deleted, open, [&] {
            QTableWidget* table = deleted->lettersTable();
            enabled = deleted->restoreButton()->isEnabled();
            for (int r = 0; r < table->rowCount(); ++r) {
                const QString number = table->item(r, 0)->text();
                // Each restore asks for confirmation first, and Yes is queued for it.
                site.program.prompter.queueButton(Prompter::Button::Yes);
                bool back = false;
                site.program.context.run([&] { back = deleted->restoreRow(r); });
                outcomes << number + QLatin1Char(':') + QString::number(back);
                // Trying stops at the first restored row, so the row order does not matter; the
                // outcomes are sorted before they are compared.
                if (back)
                    break;
            }
            deleted->hide();
        });
        QVERIFY(enabled);
        outcomes.sort();
        // 21 comes back and 22 is refused, because its number was taken meanwhile.
        QCOMPARE(outcomes, (QStringList{QStringLiteral("21:1"), QStringLiteral("22:0")}));
        const QStringList boxes = site.program.prompter.boxTexts();
        // The refusal names number 22 in Persian digits.
        QVERIFY2(boxes.join(QLatin1Char('|')).contains(QStringLiteral("۲۲")),
                 qPrintable(boxes.join(QLatin1Char('|'))));
        QVERIFY(boxes.contains(ht::kRestored.arg(QStringLiteral("21"))));
        const StoredRows back =
            StoredRows(*c, QStringLiteral("name_varede")).where({{QStringLiteral("shomare_andikator"), 21}});
        QCOMPARE(back.count(), 1);
        // The letter comes back with its corrected subject and its year.
        QCOMPARE(back.text(QStringLiteral("mozoe")), QStringLiteral("الف ۱"));
        QCOMPARE(back.text(QStringLiteral("sal")), QStringLiteral("05"));
        // Only the new letter holds 22, so the refused restore added no second row.
        QCOMPARE(StoredRows(*c, QStringLiteral("name_varede"))
                     .where({{QStringLiteral("shomare_andikator"), 22}})
                     .count(),
                 1);
    }
};

QTEST_MAIN(LetterHistoryTest)
#include "tst_letterhistory.moc"
