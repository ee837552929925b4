/*
 * Tests the filter language end to end. Text is parsed against a fixed list of columns and value
 * kinds, and the resulting Filter is checked by matching in-memory rows, by the parameterised SQL
 * it produces, and by the DataError thrown for malformed or oversized text. columns() fixes names
 * and kinds, fixture() supplies five rows whose cells arrive in mixed types, and matchingIds runs
 * a parsed filter over them and returns the id in each matching row's first cell. Further tests
 * cover caseless text comparison, rows shorter than the column list, and the helpers that turn
 * typed box values into literals.
 */
#include "data/DataError.h"
#include "data/filter/Filter.h"

#include <QDateTime>
#include <QTest>

using dabir::DataError;
using namespace dabir::filter;

namespace {

// Column order is the cell order of each fixture row: index 0 is id, index 3 is onvan, and so on.
// The tests expect lookup to ignore case ("Cod", "[Computer-Name]") and to accept names with
// blanks only in brackets.
const QList<FilterColumn>& columns() {
    static const QList<FilterColumn> list = {
        {"id", ValueKind::Number},         {"noe_name", ValueKind::Number},
        {"cod", ValueKind::Number},        {"onvan", ValueKind::Text},
        {"sh_fehrest", ValueKind::Number}, {"mablagh", ValueKind::Number},
        {"tarikh", ValueKind::Text},       {"sal", ValueKind::Text},
        {"alarm", ValueKind::Text},        {"time_sabt", ValueKind::DateTime},
        {"user name", ValueKind::Text},    {"computer-name", ValueKind::Text},
    };
    // Static and const, so every parse in the suite sees the same column list.
    return list;
}

// Values arrive in whatever type the engine hands back: numbers as int, qlonglong, double or text,
// NULL as an invalid or a typed null variant, date-times as QDateTime, QDate, QTime or ISO text.
QList<QVariantList> fixture() {
    // Two kinds of NULL: a null QString variant and an invalid variant. Row 3 uses both, and
    // "onvan = null" must select it either way.
    const QVariant nullText{QMetaType::fromType<QString>()};
    const QVariant null;
    // One row per id, with the id in cell 0. Numbers vary in type: noe_name is 1, "2" and 1.0, yet
    // "noe_name = 1" selects rows 1, 3 and 4.
    return {
        {1, 1, 3, "abc ltd", 12.0, qlonglong(6000000), "96/01/15", "96", "y",
         QDateTime(QDate(2024, 3, 20), QTime(10, 20, 30)), "مدير سيستم", "PC-1"},
        {2, "2", qlonglong(12), "شرکت علي", 12.5, 0, "96/02/01", "96", "msg",
         QDateTime(QDate(1899, 12, 30), QTime(8, 0)), "Ali", "pc-2"},
        {3, 1, 120, nullText, 7, null, "95/12/29", "95", "no", null, "ali", null},
        {4, 1.0, -5, "O'Malley", "12", qlonglong(4999999), "96/01/01", 96, "Y", "2024-03-21T09:00:00.000",
         "مدیر سیستم", "PC-1"},
        {5, 2, "12", "ABC_x%", 12, "5000000", "96/01/15", "97", "n", QDate(2024, 3, 20), "Ali", "pc-3"},
    };
}

// Builds the fixture again on each call and keeps row order. Expected id lists are therefore
// always ascending, and no test can change another's rows.
QList<int> matchingIds(const Filter& filter) {
    QList<int> ids;
    for (const QVariantList& row : fixture()) {
        if (filter.matches(row))
            ids.append(row.first().toInt());
    }
    return ids;
}

}  // namespace

// Data-driven tests of parsing, matching, SQL output, errors and bounds. Each check pairs with a
// _data function that lists its rows.
class TestFilter : public QObject {
    Q_OBJECT

private slots:
    void selectsRows_data();
    void selectsRows();
    void rejectsMalformedText_data();
    void rejectsMalformedText();
    void buildsParameterisedSql_data();
    void buildsParameterisedSql();
    void comparesTextIgnoringCase_data();
    void comparesTextIgnoringCase();
    void shortRowReadsAsNull();
    void typedValuesCannotWidenAFilter_data();
    void typedValuesCannotWidenAFilter();
    void nestingAndLengthAreBounded_data();
    void nestingAndLengthAreBounded();
};

void TestFilter::selectsRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");

    // The texts the windows build, as they build them.
    QTest::newRow("letter kind incoming") << "noe_name = 1" << QList<int>{1, 3, 4};
    QTest::newRow("letter kind outgoing") << "noe_name = 2" << QList<int>{2, 5};
    QTest::newRow("message poll") << "alarm = 'y' or alarm = 'msg'" << QList<int>{1, 2, 4};
    QTest::newRow("new message") << "alarm = 'y'" << QList<int>{1, 4};
    QTest::newRow("null title") << "onvan = null" << QList<int>{3};
    // "Cod" is found though spelled in capitals. '12' matches qlonglong 12 (row 2) and text "12"
    // (row 5), and the caseless like on "*ab*" matches rows 1 and 5. Their intersection is row 5.
    QTest::newRow("list editor search") << "Cod  ='12' and onvan like '*ab*'" << QList<int>{5};
    QTest::newRow("picker search") << "cod = 3 and onvan  Like  '*ab*'" << QList<int>{1};
    QTest::newRow("picker code only") << "cod = 120" << QList<int>{3};
    QTest::newRow("persian pattern") << "onvan  Like  '*علي*'" << QList<int>{2};
    // Like folds letter forms: the pattern with Persian yeh matches row 2's title, which is
    // spelled with Arabic yeh.
    QTest::newRow("search folds persian yeh") << "onvan  Like  '*علی'" << QList<int>{2};
    QTest::newRow("search folds arabic kaf") << "onvan  Like  'شركت*'" << QList<int>{2};
    // Persian digits fold in like. sal "96" holds for rows 1, 2 and 4 (row 4 as int 96), and
    // tarikh ending in 15 holds for rows 1 and 5, leaving row 1.
    QTest::newRow("search folds persian digits") << "sal Like '۹۶' and tarikh like '*۱۵'" << QList<int>{1};
    QTest::newRow("doubled apostrophe in pattern") << "onvan  Like  '*''*'" << QList<int>{4};
    // A trailing blank is ignored. Row 5's text "5000000" compares as a number, while row 2's 0
    // and row 3's NULL fall out.
    QTest::newRow("accounts to pay") << "mablagh > 0 " << QList<int>{1, 4, 5};
    QTest::newRow("list code is a number") << "sh_fehrest = 12" << QList<int>{1, 4, 5};
    // mablagh > 5000000 keeps only row 1's 6000000. Row 5's 5000000 is not greater, and row 4's
    // 4999999 is less.
    QTest::newRow("list code with option")
        << "sh_fehrest = 12 and tarikh = '96/01/15' and mablagh > 5000000" << QList<int>{1};
    // Dates in tarikh compare as text. Row 2's '96/02/01' sorts after '96/01/31', so it is outside
    // the range.
    QTest::newRow("date range") << "tarikh >='96/01/01' and tarikh <= '96/01/31'" << QList<int>{1, 4, 5};
    QTest::newRow("date range, no blank before and")
        << "tarikh >='96/01/01'and tarikh <='96/01/15'" << QList<int>{1, 4, 5};
    // cod = '12' picks rows 2 and 5, and sal = '96' picks row 2 but not row 5's "97".
    QTest::newRow("images of a letter") << "sal = '96' and cod = '12'" << QList<int>{2};
    QTest::newRow("presence of a user") << "[user name] = 'مدير سيستم'" << QList<int>{1};
    QTest::newRow("search, indicator") << "cod =  '-5'" << QList<int>{4};
    QTest::newRow("search, amount unquoted") << "mablagh =5000000" << QList<int>{5};

    // Values and operators.
    QTest::newRow("empty text") << "" << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("blank text") << "  \t " << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("no blanks") << "noe_name=1" << QList<int>{1, 3, 4};
    QTest::newRow("keywords in capitals") << "NOE_NAME = 1 AND ALARM LIKE 'Y'" << QList<int>{1, 4};
    // <> NULL means IS NOT NULL, so only row 3, whose onvan is a null QString, drops out.
    QTest::newRow("not null") << "onvan <> NULL" << QList<int>{1, 2, 4, 5};
    QTest::newRow("text equal ignores case") << "onvan = 'ABC LTD'" << QList<int>{1};
    // A comparison with a NULL cell is never true, so row 3 is excluded by <> here just as it is
    // by =.
    QTest::newRow("text not equal skips null") << "onvan <> 'abc ltd'" << QList<int>{2, 4, 5};
    QTest::newRow("doubled apostrophe") << "onvan = 'o''malley'" << QList<int>{4};
    QTest::newRow("text order") << "onvan > 'b'" << QList<int>{2, 4};
    // A bare number on a text column matches both the text "96" in rows 1 and 2 and the int 96 in
    // row 4.
    QTest::newRow("number against text column") << "sal = 96" << QList<int>{1, 2, 4};
    // Unlike like, = does not fold letter forms. The Persian-form name matches row 4 only, not row
    // 1's Arabic-form spelling.
    QTest::newRow("persian letter forms differ") << "[user name] = 'مدیر سیستم'" << QList<int>{4};
    // The declared name is found with its hyphen and no brackets, and 'pc-1' equals 'PC-1'
    // ignoring case.
    QTest::newRow("bare hyphenated name") << "computer-name = 'pc-1'" << QList<int>{1, 4};
    QTest::newRow("bracketed hyphenated name") << "[Computer-Name] <> 'pc-1'" << QList<int>{2, 5};
    QTest::newRow("decimal") << "sh_fehrest = 12.5" << QList<int>{2};
    // 12.0 equals qlonglong 12 in row 2 and text "12" in row 5.
    QTest::newRow("whole number as decimal") << "cod = 12.0" << QList<int>{2, 5};
    QTest::newRow("negative") << "cod < 0" << QList<int>{4};
    QTest::newRow("number order over null") << "mablagh <= 5000000" << QList<int>{2, 4, 5};
    // Read as noe_name = 2 (rows 2 and 5) or (cod = 3 and mablagh > 100), which gives row 1.
    QTest::newRow("and binds tighter than or")
        << "noe_name = 2 or cod = 3 and mablagh > 100" << QList<int>{1, 2, 5};
    // The group gives rows 1, 2 and 5, then mablagh > 100 drops row 2, whose mablagh is 0.
    QTest::newRow("parentheses") << "(noe_name = 2 or cod = 3) and mablagh > 100" << QList<int>{1, 5};
    QTest::newRow("nested parentheses") << "((alarm = 'n') or (alarm='no'))" << QList<int>{3, 5};

    // Like.
    QTest::newRow("like prefix") << "onvan like 'abc*'" << QList<int>{1, 5};
    QTest::newRow("like percent suffix") << "onvan like '%LTD'" << QList<int>{1};
    QTest::newRow("like inner wildcard") << "onvan like 'a*d'" << QList<int>{1};
    QTest::newRow("like underscore literal") << "onvan like 'abc_x*'" << QList<int>{5};
    // No title contains a question mark, so ? being literal leaves no match.
    QTest::newRow("like question mark literal") << "onvan like 'abc?x*'" << QList<int>{};
    QTest::newRow("like without wildcard") << "onvan like 'ABC LTD'" << QList<int>{1};
    QTest::newRow("like everything skips null") << "onvan like '*'" << QList<int>{1, 2, 4, 5};
    // The first * must give back characters so that "1*5" can still end on the last 5. Rows 1 and
    // 5 ('96/01/15') match; rows 2, 3 and 4 do not end in 5.
    QTest::newRow("like backtracks") << "tarikh like '*1*5'" << QList<int>{1, 5};

    // Date-times.
    QTest::newRow("date-time equal") << "time_sabt = #2024-03-20 10:20:30#" << QList<int>{1};
    // Row 5's QDate and row 4's ISO text both compare as date-times. Only row 2, dated 1899, is
    // earlier.
    QTest::newRow("date from") << "time_sabt >= #2024-03-20#" << QList<int>{1, 4, 5};
    // Read as month/day/year, so 21 March 2024. Row 4 at 09:00 that day is not earlier.
    QTest::newRow("month/day/year") << "time_sabt < #03/21/2024#" << QList<int>{1, 2, 5};
    QTest::newRow("clock time on zero date") << "time_sabt = #1899-12-30 08:00:00#" << QList<int>{2};
    // A quoted text on a date-time column is read as a date-time. 12:00 on 20 March excludes row 1
    // at 10:20.
    QTest::newRow("quoted date text") << "time_sabt > '2024-03-20 12:00'" << QList<int>{4};
    QTest::newRow("null date-time") << "time_sabt = null" << QList<int>{3};
}

// Besides the ids, the filter is empty exactly when the text is blank.
void TestFilter::selectsRows() {
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    const Filter filter = Filter::parse(text, columns());
    QCOMPARE(matchingIds(filter), ids);
    QCOMPARE(filter.isEmpty(), text.trimmed().isEmpty());
}

void TestFilter::rejectsMalformedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");

    // clang-format off
    QTest::newRow("apostrophe typed in a name") << "onvan = 'O'Malley'" << "unclosed quote at position 18";
    // The apostrophe at 8 opens a quote, 9 and 10 are a doubled apostrophe inside it, and nothing
    // closes it.
    QTest::newRow("apostrophe in an exact box") << "onvan ='''" << "unclosed quote at position 8";
    // The position is the token found where the value should be: "and" starts at 15, after two
    // blanks.
    QTest::newRow("empty list code") << "sh_fehrest =  and tarikh = 'x'" << "missing value after '=' at position 15";
    QTest::newRow("value missing at end") << "onvan =" << "missing value";
    QTest::newRow("operator missing") << "onvan 'x'" << "missing operator after column 'onvan'";
    QTest::newRow("unknown column") << "nosuch = 1" << "unknown column 'nosuch' at position 1";
    // Without brackets a name ends at the blank, so only "user" is looked up.
    QTest::newRow("blank name, no brackets") << "user name = 'x'" << "unknown column 'user'";
    QTest::newRow("open parenthesis") << "(noe_name = 1" << "'(' is never closed at position 1";
    QTest::newRow("close parenthesis") << "noe_name = 1)" << "')' without a matching '(' at position 13";
    QTest::newRow("empty parentheses") << "()" << "expected a column name, found ')'";
    QTest::newRow("trailing clause") << "noe_name = 1 cod = 2" << "unexpected 'cod' after a complete condition";
    QTest::newRow("dangling and") << "noe_name = 1 and" << "missing condition after 'and'";
    QTest::newRow("bare word on number") << "mablagh = abc" << "'abc' is not a value";
    QTest::newRow("bare word on text") << "onvan = abc" << "'abc' is not a value";
    QTest::newRow("text on number column") << "cod = 'x'" << "'x' is not a number";
    QTest::newRow("empty text on number") << "cod = ''" << "'' is not a number";
    QTest::newRow("letters after digits") << "cod = 12a" << "invalid number '12a'";
    QTest::newRow("thousands separator") << "mablagh = 12,000" << "unexpected character ','";
    QTest::newRow("operator without name") << "= 1" << "expected a column name";
    QTest::newRow("unclosed bracket") << "[user name = 'x'" << "unclosed bracket at position 1";
    QTest::newRow("unclosed date") << "time_sabt = #2024-03-20" << "unclosed #";
    QTest::newRow("impossible date") << "time_sabt = #2024-13-40#" << "is not a date";
    QTest::newRow("number on date column") << "time_sabt = 5" << "is not a date";
    QTest::newRow("date on text column") << "onvan = #2024-03-20#" << "a date does not compare with text";
    QTest::newRow("like on number column") << "cod like '1*'" << "like needs a text column";
    QTest::newRow("like with number") << "onvan like 5" << "like needs a pattern between apostrophes";
    QTest::newRow("ordering null") << "onvan < null" << "null can only be compared with = or <>";
    // clang-format on
}

// Three checks on every error: the detail holds the problem wording and the whole text, and the
// message shown to the user holds the text but not that wording.
void TestFilter::rejectsMalformedText() {
    QFETCH(QString, text);
    QFETCH(QString, problem);
    try {
        Filter::parse(text, columns());
        QFAIL("no DataError");
    } catch (const DataError& e) {
        QVERIFY2(e.detail().contains(problem), qPrintable(e.detail()));
        QVERIFY2(e.detail().contains(text), qPrintable(e.detail()));
        // The clerk reads where it went wrong in Persian, with the text; the developer's wording stays
        // behind.
        QVERIFY2(e.text().contains(text) && !e.text().contains(problem), qPrintable(e.text()));
    }
}

// Values are always bound, never written into the SQL. Names come out in their declared spelling
// ("Cod" becomes "cod"). Whole numbers bind as qlonglong, decimals as double, and text as QString.
void TestFilter::buildsParameterisedSql_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("binds");

    // clang-format off
    QTest::newRow("empty") << "" << "" << QVariantList{};
    QTest::newRow("number") << "noe_name = 1" << R"("noe_name" = ?)" << QVariantList{qlonglong(1)};
    QTest::newRow("decimal") << "sh_fehrest >= 12.5" << R"("sh_fehrest" >= ?)" << QVariantList{12.5};
    QTest::newRow("quoted number, declared name") << "Cod  ='12'" << R"("cod" = ?)" << QVariantList{qlonglong(12)};
    QTest::newRow("text or text") << "alarm = 'y' or alarm = 'msg'"
        << R"(LOWER("alarm") = LOWER(?) OR LOWER("alarm") = LOWER(?))" << QVariantList{"y", "msg"};
    QTest::newRow("null") << "onvan = null" << R"("onvan" IS NULL)" << QVariantList{};
    QTest::newRow("not null") << "onvan <> null" << R"("onvan" IS NOT NULL)" << QVariantList{};
    // * becomes %, and the escape character ! is put before _, [ and itself, while the backslash
    // is left alone. The trailing %* becomes a single %, so a*_b\c!d[e%* binds as %a!_b\c!!d![e%.
    QTest::newRow("like escapes") << R"(onvan like '*a_b\c!d[e%*')"
        << R"(LOWER("onvan") LIKE LOWER(?) ESCAPE '!')" << QVariantList{R"(%a!_b\c!!d![e%)"};
    QTest::newRow("grouping") << "(noe_name = 2 or cod = 3) and [user name] = 'O''Malley'"
        << R"(("noe_name" = ? OR "cod" = ?) AND LOWER("user name") = LOWER(?))"
        << QVariantList{qlonglong(2), qlonglong(3), "O'Malley"};
    // The doubled apostrophe becomes one, and everything up to the closing quote is a single bound
    // text.
    QTest::newRow("value never pasted") << "onvan = 'x'' or 1=1 --'"
        << R"(LOWER("onvan") = LOWER(?))" << QVariantList{"x' or 1=1 --"};
    // A text no letter case changes is compared as it is, so that the column's index serves it.
    QTest::newRow("caseless text") << "sal = '05' and tarikh <> '05/09/22'" << R"("sal" = ? AND "tarikh" <> ?)"
        << QVariantList{"05", "05/09/22"};
    QTest::newRow("Persian text") << "onvan = 'اداري'" << R"("onvan" = ?)" << QVariantList{"اداري"};
    // Ordering comparisons keep LOWER even when the value has no letter case, unlike the equality
    // row above.
    QTest::newRow("caseless text ordered") << "sal >= '05'" << R"(LOWER("sal") >= LOWER(?))" << QVariantList{"05"};
    QTest::newRow("date-time") << "time_sabt < #2024-03-20 10:20:30#" << R"("time_sabt" < ?)"
        << QVariantList{QDateTime(QDate(2024, 3, 20), QTime(10, 20, 30))};
    // clang-format on
}

// The quoting lambda stands in for a dialect by wrapping names in double quotes. The loop checks
// each bind's type id, so a whole number must bind as qlonglong and not int or double.
void TestFilter::buildsParameterisedSql() {
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QFETCH(QVariantList, binds);
    const SqlWhere where =
        Filter::parse(text, columns()).toSql([](const QString& name) { return u'"' + name + u'"'; });
    QCOMPARE(where.text, sql);
    QCOMPARE(where.binds, binds);
    for (qsizetype i = 0; i < binds.size(); ++i) QCOMPARE(where.binds[i].typeId(), binds[i].typeId());
}

// sign holds the expected sign of compareText(a, b): -1, 0 or 1.
void TestFilter::comparesTextIgnoringCase_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");

    QTest::newRow("equal but for case") << "Abc"
                                        << "aBC" << 0;
    QTest::newRow("case does not decide order") << "a"
                                                << "B" << -1;
    QTest::newRow("reverse") << "B"
                             << "a" << 1;
    QTest::newRow("prefix first") << "ab"
                                  << "ABC" << -1;
    QTest::newRow("both empty") << ""
                                << "" << 0;
    QTest::newRow("persian") << "علي"
                             << "علي" << 0;
    // Not folded here: Arabic yeh (U+064A) sorts before Persian yeh (U+06CC).
    QTest::newRow("arabic and persian yeh differ") << "ي"
                                                   << "ی" << -1;
    // Equal only if capital sigma folds to the same letter as the small sigma at the end of the
    // other word.
    QTest::newRow("greek") << "ΣΊΣΥΦΟΣ"
                           << "σίσυφοσ" << 0;
    // Deseret letters lie outside the basic plane, so case must be folded per code point, not per
    // UTF-16 unit.
    QTest::newRow("outside the basic plane") << "\U00010400x"
                                             << "\U00010428X" << 0;
}

void TestFilter::comparesTextIgnoringCase() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int result = compareText(a, b);
    // Reduces any magnitude to -1, 0 or 1, so only the order is checked and not the distance.
    QCOMPARE((result > 0) - (result < 0), sign);
}

// The row has only cell 0. onvan sits at index 3, past the end, so it must read as NULL: "= null"
// matches and "like '*'" does not.
void TestFilter::shortRowReadsAsNull() {
    // A row narrower than the column list (a dataset's half-built row) must not be read past its end.
    const QVariantList row{7};
    QVERIFY(Filter::parse("onvan = null", columns()).matches(row));
    QVERIFY(!Filter::parse("onvan like '*'", columns()).matches(row));
}

// What the windows splice from their boxes: a typed value either stays one literal of the language, compared
// as a whole, or is refused with the layer's error before any filter is built.
void TestFilter::typedValuesCannotWidenAFilter_data() {
    QTest::addColumn<bool>("number");  // spliced as a number, otherwise between apostrophes
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("literal");  // empty: refused
    QTest::addColumn<QList<int>>("ids");   // rows the filter over sh_fehrest or tarikh then selects
    // The literal is compared against tarikh, where rows 1 and 5 hold '96/01/15'.
    QTest::newRow("date") << false << "96/01/15"
                          << "'96/01/15'" << QList<int>{1, 5};
    QTest::newRow("empty date") << false << ""
                                << "''" << QList<int>{};
    // An apostrophe inside a typed text is refused rather than doubled. The typed text can never
    // close the literal and add a condition.
    QTest::newRow("date with apostrophe") << false << "96/01/15' or tarikh <> '"
                                          << "" << QList<int>{};
    QTest::newRow("lone apostrophe") << false << "'"
                                     << "" << QList<int>{};
    // Compared against sh_fehrest, 12 matches 12.0, "12" and 12 in rows 1, 4 and 5.
    QTest::newRow("whole code") << true << "12"
                                << "12" << QList<int>{1, 4, 5};
    // Surrounding blanks are trimmed from a typed number.
    QTest::newRow("code with blanks") << true << " 12.5 "
                                      << "12.5" << QList<int>{2};
    QTest::newRow("negative code") << true << "-5"
                                   << "-5" << QList<int>{};
    QTest::newRow("empty code") << true << ""
                                << "" << QList<int>{};
    QTest::newRow("code and condition") << true << "12 or 1=1"
                                        << "" << QList<int>{};
    QTest::newRow("code and column") << true << "sh_fehrest"
                                     << "" << QList<int>{};
    // A Persian keyboard's digits are the same number.
    QTest::newRow("persian digits") << true << "۱۲"
                                    << "12" << QList<int>{1, 4, 5};
    // Arabic-Indic digits with the Arabic decimal separator are refused, while the Persian digits
    // above pass.
    QTest::newRow("arabic-indic digits") << true << " ١٢٫٥ "
                                         << "" << QList<int>{};
    QTest::newRow("persian digits with a point") << true << "۱۲.۵"
                                                 << "12.5" << QList<int>{2};
}

void TestFilter::typedValuesCannotWidenAFilter() {
    QFETCH(bool, number);
    QFETCH(QString, typed);
    QFETCH(QString, literal);
    QFETCH(QList<int>, ids);
    // An empty literal marks refusal: the helper itself must throw DataError before any filter
    // text exists.
    if (literal.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(DataError, number ? typedNumberLiteral(typed) : typedTextLiteral(typed));
        return;
    }
    const QString spliced = number ? typedNumberLiteral(typed) : typedTextLiteral(typed);
    QCOMPARE(spliced, literal);
    // The literal is spliced the way the windows do it, after "sh_fehrest = " or "tarikh = ", then
    // parsed and matched.
    const QString text = (number ? QStringLiteral("sh_fehrest = ") : QStringLiteral("tarikh = ")) + spliced;
    QCOMPARE(matchingIds(Filter::parse(text, columns())), ids);
}

// The parser recurses once per parenthesis and windows splice pasted text into filters: nesting and length
// are refused beyond their bounds with a short message, while long flat conditions and many groups side by
// side still parse.
void TestFilter::nestingAndLengthAreBounded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");  // empty: parses
    QTest::addColumn<QList<int>>("ids");
    // noe_name = 2 selects rows 2 and 5, the ids expected wherever the text parses.
    const QString two = QStringLiteral("noe_name = 2");
    auto nested = [&](int depth) { return QString(depth, u'(') + two + QString(depth, u')'); };
    auto padded = [](QString text, qsizetype size) { return text + QString(size - text.size(), u' '); };
    // Each " or cod = 99999" adds 15 characters and matches nothing. The chain stops within 40 of
    // kMaxLength and padded fills it with blanks to an exact size.
    QString chain = two;
    while (chain.size() < Filter::kMaxLength - 40) chain += QStringLiteral(" or cod = 99999");
    QString groups = QStringLiteral("(") + two + u')';
    // 2000 groups, each only two parentheses deep. Many parentheses in total must not count as
    // depth.
    for (int i = 0; i < 2000; ++i) groups += QStringLiteral(" or ((cod = 99999))");

    QTest::newRow("as deep as allowed") << nested(Filter::kMaxDepth) << QString() << QList<int>{2, 5};
    QTest::newRow("one level deeper")
        << nested(Filter::kMaxDepth + 1) << "nested more than 64 deep at position 65" << QList<int>{};
    QTest::newRow("1,880 opening parentheses")
        << QString(1880, u'(') << "nested more than 64 deep" << QList<int>{};
    // "cod = 3 or " is 11 characters, so the 65th '(' is at 11 + 65 = 76. The error comes there,
    // not at the end of the 5000.
    QTest::newRow("deep after a condition") << QStringLiteral("cod = 3 or ") + QString(5000, u'(') + two
                                            << "nested more than 64 deep at position 76" << QList<int>{};
    QTest::newRow("many groups side by side") << groups << QString() << QList<int>{2, 5};
    // Exactly kMaxLength characters still parse. One more must fail with both lengths named.
    QTest::newRow("as long as allowed") << padded(chain, Filter::kMaxLength) << QString() << QList<int>{2, 5};
    QTest::newRow("one character longer") << padded(chain, Filter::kMaxLength + 1)
                                          << "65537 characters long, more than the 65536" << QList<int>{};
}

// Texts that parse must select the expected ids. Refused ones must fail with a detail and a
// message under 400 characters, even for 5000 parentheses or 65537 characters.
void TestFilter::nestingAndLengthAreBounded() {
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QFETCH(QList<int>, ids);
    if (problem.isEmpty()) {
        QCOMPARE(matchingIds(Filter::parse(text, columns())), ids);
        return;
    }
    try {
        Filter::parse(text, columns());
        QFAIL("no DataError");
    } catch (const DataError& e) {
        QVERIFY2(e.detail().contains(problem), qPrintable(e.detail()));
        QVERIFY2(e.detail().size() < 400, "the detail quotes the start of a long text only");
        QVERIFY2(e.text().size() < 400, "the message quotes the start of a long text only");
    }
}

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestFilter)
#include "tst_filter.moc"
