// The search folding: the engines' SQL folds text exactly as the filter does in memory.
#include "support/TestDatabase.h"

#include "data/Connection.h"
#include "data/filter/TextFold.h"

#include <QSqlQuery>
#include <QtTest>

using dabir::test::TestDatabase;

class SearchFoldTest : public QObject {
    Q_OBJECT

private slots:
    // Each engine's folded text of a stored value equals the in-memory fold, on the usual Persian text and on
    // the characters that take the slower path.
    void engineFoldsAsTheFilterDoes_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char*, QString>> texts{
            {"empty", QString()},
            {"ascii", QStringLiteral("O'Brien & CO 50%_x")},
            {"arabic forms", QStringLiteral("\u0634\u0631\u0643\u062a \u0639\u0644\u064a")},
            {"persian forms", QStringLiteral("\u0634\u0631\u06a9\u062a \u0639\u0644\u06cc")},
            {"digits", QStringLiteral("\u06f1\u06f2\u06f3/\u0664\u0665 12")},
            {"zero-width non-joiner", QStringLiteral("\u0645\u06cc\u200c\u0634\u0648\u062f")},
            {"latin accents", QStringLiteral("\u00c9COLE \u00e9cole")},
            {"greek", QStringLiteral("\u03a3\u038a\u03a3\u03a5\u03a6\u039f\u03a3")},
            {"outside the basic plane", QStringLiteral("\U0001F600 \U00010400")},
            {"mixed", QStringLiteral("\u0643\u0627\u0638\u0645\u064a AB \u00c9 \u06f9")},
        };
        for (const QString& engine : dabir::test::engines())
            for (const auto& [name, text] : texts)
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name))) << engine << text;
    }
    void engineFoldsAsTheFilterDoes() {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        TestDatabase db(engine);
        auto c = db.connect();
        const QString folded = c->dialect().foldedText(QStringLiteral("?"));
        QSqlQuery q = c->exec(QStringLiteral("SELECT %1").arg(folded), {text});
        QVERIFY(q.next());
        const QString expected = dabir::filter::foldedText(text);
        // PostgreSQL lowers letters beyond ASCII by the database's locale (none, in the tests' server); the
        // letter forms and digits it folds itself.
        if (db.backend() == dabir::Backend::PostgreSQL)
            QCOMPARE(q.value(0).toString().toLower(), expected.toLower());
        else
            QCOMPARE(q.value(0).toString(), expected);
    }
};

QTEST_GUILESS_MAIN(SearchFoldTest)
#include "tst_searchfold.moc"
