// Values to and from a column's type: what a window types or the engine hands back becomes the one value the
// table object keeps, and that value's text is what the windows show.
#include "data/DataError.h"
#include "data/table/ValueCodec.h"

#include <QTest>

using dabir::DataError;
using dabir::schema::ColumnType;
using dabir::table::TableColumn;
using dabir::table::ValueCodec;

// Registering ColumnType lets it serve as a data column in every _data() function below.
Q_DECLARE_METATYPE(ColumnType)

namespace {

// toColumn and fromEngine put a time with no date on this date. text() shows a value on it as the
// time alone.
const QDate kZero(1899, 12, 30);

}  // namespace

class ValueCodecTest : public QObject {
    Q_OBJECT

private slots:
    // What a window sets, as the column keeps it.
    void toColumn_data() {
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QVariant>("kept");
        // The kept value must be a qlonglong, not the text or an int, because toColumn() below
        // checks the type as well as the value.
        QTest::newRow("whole number from text")
            << ColumnType::Integer << QVariant("42") << QVariant(qlonglong(42));
        // Persian and Arabic-Indic digits read as plain digits. Integer, Number and Key columns
        // all keep a qlonglong.
        QTest::newRow("Persian digits")
            << ColumnType::Number << QVariant(QStringLiteral("۱۲۳")) << QVariant(qlonglong(123));
        QTest::newRow("Arabic-Indic digits")
            << ColumnType::Key << QVariant(QStringLiteral("٤٥")) << QVariant(qlonglong(45));
        // Spaces around a number are trimmed. A text column keeps its spaces, as " a " below
        // shows.
        QTest::newRow("spaces around a number")
            << ColumnType::Integer << QVariant(" 7 ") << QVariant(qlonglong(7));
        QTest::newRow("a whole double into a whole column")
            << ColumnType::Number << QVariant(3.0) << QVariant(qlonglong(3));
        // decimal(18,0): a fraction is rounded, as the engine would store it.
        QTest::newRow("a fraction into a whole column")
            << ColumnType::Number << QVariant("2.7") << QVariant(qlonglong(3));
        // A Real column widens an int to a double, so 2 is kept as 2.0.
        QTest::newRow("an int into a real column") << ColumnType::Real << QVariant(2) << QVariant(2.0);
        // Text of spaces alone is NULL in a number column. In a text column only "" is NULL, and "
        // a " is kept as typed.
        QTest::newRow("empty text into a number is NULL")
            << ColumnType::Integer << QVariant("  ") << QVariant();
        QTest::newRow("empty text is NULL") << ColumnType::Text << QVariant("") << QVariant();
        QTest::newRow("text keeps its spaces") << ColumnType::Text << QVariant(" a ") << QVariant(" a ");
        QTest::newRow("a date and time from text")
            << ColumnType::DateTime << QVariant("2024-03-01 10:20:30")
            << QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
        // "9:05" has no date, so it goes on kZero at 09:05.
        QTest::newRow("a time alone goes on the zero date")
            << ColumnType::DateTime << QVariant("9:05") << QVariant(QDateTime(kZero, QTime(9, 5)));
        QTest::newRow("a QDate at midnight") << ColumnType::DateTime << QVariant(QDate(2024, 3, 1))
                                             << QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        QTest::newRow("an empty picture is NULL")
            << ColumnType::Picture << QVariant(QByteArray()) << QVariant();
        QTest::newRow("NULL stays NULL") << ColumnType::Real << QVariant() << QVariant();
    }
    // The first argument and the column name are "t" and "c", and the width is 0, so no length
    // rule applies here.
    void toColumn() {
        QFETCH(ColumnType, type);
        QFETCH(QVariant, typed);
        QFETCH(QVariant, kept);
        const QVariant got =
            ValueCodec::toColumn(QStringLiteral("t"), TableColumn{QStringLiteral("c"), type, 0}, typed);
        // QVariant's == compares numbers across types, so qlonglong 3 would equal 3.0. The type is
        // therefore checked on its own first.
        QCOMPARE(got.metaType(), kept.metaType());
        QCOMPARE(got, kept);
    }

    void refusedText_data() {
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters into a number") << ColumnType::Integer << "12a";
        QTest::newRow("letters into a real") << ColumnType::Real << "x";
        // A date outside the calendar, with month 13 and day 45, is refused with a DataError
        // rather than kept as text.
        QTest::newRow("not a date") << ColumnType::DateTime << "1403/13/45";
    }
    void refusedText() {
        QFETCH(ColumnType, type);
        QFETCH(QString, typed);
        QVERIFY_THROWS_EXCEPTION(
            DataError,
            ValueCodec::toColumn(QStringLiteral("t"), TableColumn{QStringLiteral("c"), type, 0}, typed));
    }

    // What each engine's driver hands back, as the table object keeps it.
    void fromEngine_data() {
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<QVariant>("kept");
        // fromEngine takes only the column type, not the table or column name that toColumn takes.
        QTest::newRow("a number read as text")
            << ColumnType::Number << QVariant("6000000") << QVariant(qlonglong(6000000));
        // A Number read as "12.0" becomes qlonglong 12. Read as "12.5", it stays the double 12.5,
        // where toColumn rounds "2.7" to 3.
        QTest::newRow("a numeric read as a whole double")
            << ColumnType::Number << QVariant("12.0") << QVariant(qlonglong(12));
        QTest::newRow("a fraction read stays a fraction")
            << ColumnType::Number << QVariant("12.5") << QVariant(12.5);
        QTest::newRow("a real read as text") << ColumnType::Real << QVariant("0.25") << QVariant(0.25);
        // A NULL typed as a QString comes back as the untyped QVariant().
        QTest::newRow("a typed NULL")
            << ColumnType::Text << QVariant(QMetaType::fromType<QString>()) << QVariant();
        QTest::newRow("ISO text of a date and time")
            << ColumnType::DateTime << QVariant("2024-03-01T10:20:30.500")
            << QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 500)));
        QTest::newRow("a QTime") << ColumnType::DateTime << QVariant(QTime(8, 0))
                                 << QVariant(QDateTime(kZero, QTime(8, 0)));
        // Fixed text arrives as bytes and is kept as a QString with its trailing spaces, "ab  ".
        QTest::newRow("fixed text as text")
            << ColumnType::FixedText << QVariant(QByteArray("ab  ")) << QVariant("ab  ");
    }
    void fromEngine() {
        QFETCH(ColumnType, type);
        QFETCH(QVariant, raw);
        QFETCH(QVariant, kept);
        const QVariant got = ValueCodec::fromEngine(type, raw);
        QCOMPARE(got.metaType(), kept.metaType());
        QCOMPARE(got, kept);
    }

    void text_data() {
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // A date and time is shown as yyyy/MM/dd HH:mm:ss.
        QTest::newRow("date and time")
            << ColumnType::DateTime << QVariant(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)))
            << "2024/03/01 09:05:07";
        // A value on kZero is shown as the time alone, "09:05:00".
        QTest::newRow("a time alone")
            << ColumnType::DateTime << QVariant(QDateTime(kZero, QTime(9, 5))) << "09:05:00";
        // 0.1 + 0.2 is 0.30000000000000004 as a double, yet it is shown as "0.3".
        QTest::newRow("a real without float noise") << ColumnType::Real << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("a picture") << ColumnType::Picture << QVariant(QByteArray("png")) << "(GRAPHIC)";
        // NULL is shown as the empty text.
        QTest::newRow("NULL") << ColumnType::Integer << QVariant() << "";
    }
    void text() {
        QFETCH(ColumnType, type);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QCOMPARE(ValueCodec::text(type, value), shown);
    }

    // Equality decides which columns an update writes; order decides sorts (NULL first).
    void sameAndCompare_data() {
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<int>("order");
        // 5 and 5.0 compare equal in a Number column, so an update would not write 5.0 over 5.
        QTest::newRow("whole and double alike")
            << ColumnType::Number << QVariant(qlonglong(5)) << QVariant(5.0) << 0;
        // NULL sorts before everything, even zero and the empty text. That is why "" against NULL
        // gives 1.
        QTest::newRow("NULL and zero differ")
            << ColumnType::Number << QVariant() << QVariant(qlonglong(0)) << -1;
        QTest::newRow("NULL and empty text differ") << ColumnType::Text << QVariant("") << QVariant() << 1;
        QTest::newRow("typed and untyped NULL alike")
            << ColumnType::Text << QVariant(QMetaType::fromType<QString>()) << QVariant() << 0;
        // As text, "10" would sort before "9". By value, 9 comes first, giving -1.
        QTest::newRow("numbers by value, not text")
            << ColumnType::Integer << QVariant(qlonglong(9)) << QVariant(qlonglong(10)) << -1;
        QTest::newRow("dates") << ColumnType::DateTime << QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0)))
                               << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 0))) << 1;
    }
    // Each pair is checked both ways. compare() must give exactly the negated result when the
    // arguments swap, and same() must agree with compare() == 0.
    void sameAndCompare() {
        QFETCH(ColumnType, type);
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(int, order);
        QCOMPARE(ValueCodec::compare(type, a, b), order);
        QCOMPARE(ValueCodec::compare(type, b, a), -order);
        QCOMPARE(ValueCodec::same(type, a, b), order == 0);
    }

    // Widths count characters, not bytes: a Persian name of 20 letters fits a column of 20.
    void widths() {
        const TableColumn name{QStringLiteral("name"), ColumnType::Text, 20};
        // Twenty copies of one Arabic-script letter fit a width of 20, and a twenty-first does
        // not.
        QVERIFY(!name.tooLong(QString(20, QChar(0x0628))));
        QVERIFY(name.tooLong(QString(21, QChar(0x0628))));
        // NULL is never too long.
        QVERIFY(!name.tooLong(QVariant()));
        QCOMPARE(name.maxLength(), 20);
        // A non-text column has maxLength 0 whatever its width of 8, so nine digits are not too
        // long.
        QCOMPARE((TableColumn{QStringLiteral("n"), ColumnType::Integer, 8}).maxLength(), 0);
        QVERIFY(
            !(TableColumn{QStringLiteral("n"), ColumnType::Integer, 8}).tooLong(QStringLiteral("123456789")));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ValueCodecTest)
#include "tst_valuecodec.moc"
