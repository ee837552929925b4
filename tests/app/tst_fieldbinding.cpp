// Boxes bound to a table's current row, held while a window takes the table through several steps: they show
// the row the table ends on once, also when a step fails on the way.
#include "data/DataError.h"
#include "data/Dataset.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"
#include "ui/AppContext.h"
#include "ui/bound/FieldBinding.h"

#include <QLineEdit>
#include <QtTest>

using namespace dabir;
using dabir::ui::bound::FieldBinding;

namespace {

// Three letters, numbered "n/1" to "n/3", bound through one box.
struct BoundLetters {
    test::TestDatabase db{QStringLiteral("sqlite")};
    platform::ScriptedPrompter prompter;
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    ui::AppContext context{prompter, clock};
    Dataset letters{QStringLiteral("name_varede")};
    FieldBinding binding{context, letters};
    QLineEdit number;
    int shows = 0;  // texts the box was given

    BoundLetters() {
        db.connect()->execute(QStringLiteral(
            "INSERT INTO name_varede (shomare_name, noe_name) VALUES ('n/1', 1), ('n/2', 1), ('n/3', 1)"));
        letters.setConnectionString(db.connectionString());
        letters.setColumns(
            {QStringLiteral("ID"), QStringLiteral("shomare_name"), QStringLiteral("noe_name")});
        letters.open();
        binding.bind(&number, QStringLiteral("shomare_name"));
        QObject::connect(&number, &QLineEdit::textChanged, [this] { ++shows; });
    }
};

}  // namespace

class FieldBindingTest : public QObject {
    Q_OBJECT
private slots:
    // Steps under a hold, nested or not, show nothing until the last hold ends; then the row the table ends
    // on shows once, with the values written under the hold.
    void heldStepsShowTheLastRowOnce() {
        BoundLetters b;
        QCOMPARE(b.number.text(), QStringLiteral("n/1"));
        b.shows = 0;
        {
            const FieldBinding::Hold outer(b.binding);
            b.letters.last();
            {
                const FieldBinding::Hold inner(b.binding);
                b.letters.setFilter(QStringLiteral("shomare_name = 'n/2'"));
                b.letters.setFiltered(true);
                b.letters.setFiltered(false);
                b.letters.locate(QStringLiteral("shomare_name"), QStringLiteral("n/2"));
            }
            b.letters.edit();
            b.letters.setValue(QStringLiteral("shomare_name"), QStringLiteral("n/2b"));
            QCOMPARE(b.number.text(), QStringLiteral("n/1"));
            QCOMPARE(b.shows, 0);
        }
        QCOMPARE(b.number.text(), QStringLiteral("n/2b"));
        QCOMPARE(b.shows, 1);
        QVERIFY(b.prompter.boxTexts().isEmpty());

        // Nothing moved under a hold: nothing is shown again.
        b.shows = 0;
        { const FieldBinding::Hold idle(b.binding); }
        QCOMPARE(b.shows, 0);
    }

    // A step that fails under a hold leaves the boxes showing the row the table was left on, and the error
    // goes on to the window's guard alone.
    void aFailedStepStillShowsTheRow() {
        BoundLetters b;
        bool caught = false;
        try {
            const FieldBinding::Hold hold(b.binding);
            b.letters.last();
            throw DataError(QStringLiteral("the server went away"));
        } catch (const DataError&) {
            caught = true;
        }
        QVERIFY(caught);
        QCOMPARE(b.number.text(), QStringLiteral("n/3"));

        // The table closed under the hold by a failing step: the box is emptied, no second error shows.
        try {
            const FieldBinding::Hold hold(b.binding);
            b.letters.close();
            b.letters.value(QStringLiteral("shomare_name"));
        } catch (const DataError&) {
        }
        QCOMPARE(b.number.text(), QString());
        QVERIFY(b.prompter.boxTexts().isEmpty());
    }
};

QTEST_MAIN(FieldBindingTest)
#include "tst_fieldbinding.moc"
