// Date texts, the date shortcut and check, the registration stamp, display formats and the era settings.
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/entry/DateRules.h"
#include "data/entry/Digits.h"
#include "data/entry/DisplayFormats.h"
#include "data/entry/RegistrationStamp.h"
#include "data/site/DateSettings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QtTest>

using namespace dabir;
using dabir::test::TestDatabase;

namespace {

QString P(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Builds the expected year message from the year part exactly as the check reads it, which is the
// first two characters or fewer. That part can be "5/", "ab" or "" rather than a number.
QString yearMsg(const QString& y) {
    return QStringLiteral("سال ") + y + QStringLiteral(" خارج از محدوده است ");
}
// Unlike the year message, there is no space before the suffix; QCOMPARE matches character for
// character, so the spacing here must follow the code under test. The month part is read by
// position: in "96/5/12" characters 3 and 4 are "5/".
QString monthMsg(const QString& m) {
    return QStringLiteral("ماه ") + m + QStringLiteral("خارج از محدوده است");
}
// The day part is the two characters after the second separator position, e.g. "31" from
// "96/07/31"; the leading and trailing spaces are part of the expected text.
QString dayMsg(const QString& d) {
    return QStringLiteral("روز ") + d + QStringLiteral(" با اين ماه مطابقت نميكند");
}
// Expected only for a single typed character; the rows show it before the check's own year and
// month messages.
const QString kOneChar = QStringLiteral("روز را بصورت صحيح وارد كنيد");
// Reported for nine or more characters; the check still runs after it, so a nine-character date
// can pass with this message and no refocus.
const QString kTooLong = QStringLiteral("تعداد اعداد زيادتر از استاندارد تارخ مي باشد");

// Today's text as the date library prints it; only its last 8 characters count.
const QString kToday96 = QStringLiteral("1396/05/20");
// Its last 8 characters, "05/09/21", are what an empty field becomes on a site in the newer era.
const QString kToday05 = QStringLiteral("1405/09/21");

// The clock's year behind a date library text; 1405 for a text too short to name one.
int clockYearOf(const QString& today) {
    // "1396/05/20" has 10 characters and gives 1396 from its first four; "5/1" has 3 and falls
    // back.
    return today.size() == 10 ? today.left(4).toInt() : 1405;
}

// Creates the parent folders first, since QFile::open does not create them, then truncates so each
// row starts from exactly these bytes.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

// Qt Test runs each slot X once per row added by X_data; QFETCH pulls a column by the name and
// type given to addColumn.
class TestDateRules : public QObject {
    Q_OBJECT
private slots:
    // Each row holds the typed text, the date library's today text, the site's highest-year
    // setting, the resulting field text, the messages in order and whether focus returns to the
    // field. In every row here, refocus is true exactly when the expected text is empty.
    void shortcutAndCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("refocus");
        const QStringList none;
        // The values are streamed in the addColumn order and must keep those types; highest
        // arrives as a C string and is widened from Latin-1.
        auto add = [](const char* name, const QString& typed, const QString& today, const char* highest,
                      const QString& expected, const QStringList& messages, bool refocus) {
            QTest::newRow(name) << typed << today << QString::fromLatin1(highest) << expected << messages
                                << refocus;
        };

        // n = 0: today's date.
        add("empty gives today", "", kToday96, "99", "96/05/20", none, false);
        // Here the setting "06" is already one above the clock's year 1405, so the ceiling is 1406
        // either way.
        add("empty gives today 1405, new site", "", kToday05, "06", "05/09/21", none, false);
        // A site whose setting lies behind the calendar still takes this year and the next.
        add("empty gives today 1405, old site bound 99", "", kToday05, "99", "05/09/21", none, false);
        // n = 2: a day of today's month.
        add("day of this month", "12", kToday96, "99", "96/05/12", none, false);
        // The digits are turned to ASCII first, then today's year and month are placed in front:
        // "12" with "1405/09/21" gives "05/09/12".
        add("day in Persian digits", P(u"\u06F1\u06F2"), kToday05, "06", "05/09/12", none, false);
        // The day is checked against today's month, so a refused day leaves the field empty and
        // asks for focus back.
        add("day 00", "00", kToday96, "99", "", {dayMsg("00")}, true);
        // Month 09 has 30 days under the rule below, so 31 is refused even though the earlier
        // months allow it.
        add("day 31 in month 09", "31", kToday05, "06", "", {dayMsg("31")}, true);
        // n = 6: ddmmyy.
        add("ddmmyy", "120596", kToday96, "99", "96/05/12", none, false);
        add("ddmmyy in Persian digits", P(u"\u06F1\u06F2\u06F0\u06F5\u06F9\u06F6"), kToday96, "99",
            "96/05/12", none, false);
        // "010100" becomes "00/01/01"; it passes only because clock 1405 with setting "06" admits
        // the year 00, read as 1400.
        add("ddmmyy after the turn", "010100", kToday05, "06", "00/01/01", none, false);
        // The year 96 is in range, so only the month message appears; the day is not reported once
        // the month fails.
        add("ddmmyy bad month", "011396", kToday96, "99", "", {monthMsg("13")}, true);
        // n = 8 as typed.
        add("full date", "96/05/12", kToday05, "99", "96/05/12", none, false);
        add("full date Persian digits", P(u"\u06F9\u06F6/\u06F0\u06F5/\u06F1\u06F2"), kToday05, "99",
            "96/05/12", none, false);
        add("full date Arabic-Indic digits", P(u"\u0669\u0666/\u0660\u0665/\u0661\u0662"), kToday05, "99",
            "96/05/12", none, false);
        // Without the leading zero the separator shifts into the month position, and the month
        // text becomes "5/".
        add("month without zero", "96/5/12", kToday96, "99", "", {monthMsg("5/")}, true);
        // Four characters fit none of the shortcut's lengths; the row expects them back untouched,
        // with no message and no refocus.
        add("four digits stay", "9605", kToday96, "99", "9605", none, false);
        // Days by month: 31 up to month 6, 30 up to month 11, 29 in month 12 (no leap day: 1399 was a
        // leap year and its 12/30 is still refused).
        add("06/31 passes", "96/06/31", kToday96, "99", "96/06/31", none, false);
        // Month 07 is the first with 30 days, so its 31 is the first refusal on this boundary.
        add("07/31 fails", "96/07/31", kToday96, "99", "", {dayMsg("31")}, true);
        add("07/30 passes", "96/07/30", kToday96, "99", "96/07/30", none, false);
        add("11/30 passes", "96/11/30", kToday96, "99", "96/11/30", none, false);
        add("12/29 passes", "96/12/29", kToday96, "99", "96/12/29", none, false);
        // Month 12 allows 29 days in every year; the next row confirms that the leap year 1399
        // gets no exception.
        add("12/30 fails", "96/12/30", kToday96, "99", "", {dayMsg("30")}, true);
        add("12/30 of leap year 99 fails", "99/12/30", kToday96, "99", "", {dayMsg("30")}, true);
        add("month 00", "96/00/10", kToday96, "99", "", {monthMsg("00")}, true);
        add("month 13", "96/13/10", kToday96, "99", "", {monthMsg("13")}, true);
        // A full date with day 00 gets the same day message as the two-digit form above.
        add("day 00", "96/01/00", kToday96, "99", "", {dayMsg("00")}, true);
        // Years around the 1399/1400 turn.
        add("87 old site", "87/01/01", kToday96, "99", "", {yearMsg("87"), monthMsg("0")}, true);
        // With clock 1405, "87" is read as 1387, one below the lowest accepted year 1388. A year
        // refusal is always followed by the month message with "0" in these rows.
        add("87 in 1405 is 1387", "87/01/01", kToday05, "06", "", {yearMsg("87"), monthMsg("0")}, true);
        add("88 lowest", "88/01/01", kToday96, "99", "88/01/01", none, false);
        // "88" is read as 1388 under clock 1405, the full year nearest the clock, so the lowest
        // year still holds on a new site.
        add("88 on a new site", "88/01/01", kToday05, "06", "88/01/01", none, false);
        add("99 highest", "99/12/29", kToday96, "99", "99/12/29", none, false);
        // With clock 1396, "00" is nearest as 1400 (4 away) rather than 1300. The ceiling is 1399
        // (the clock's 1397 raised by the setting "99"), so the date is refused.
        add("00 old incoming", "00/01/01", kToday96, "99", "", {yearMsg("00"), monthMsg("0")}, true);
        // Setting "97" adds nothing above the clock's 1396 and 1397, so 1400 is further out of
        // range.
        add("00 old outgoing", "00/01/01", kToday96, "97", "", {yearMsg("00"), monthMsg("0")}, true);
        // Clock 1405 and setting "06" give the ceiling 1406, so 1400 passes.
        add("00 new site", "00/01/01", kToday05, "06", "00/01/01", none, false);
        add("05 new site", "05/09/21", kToday05, "06", "05/09/21", none, false);
        add("06 highest of a new site", "06/01/01", kToday05, "06", "06/01/01", none, false);
        // "07" is 1407, one above the ceiling of 1406.
        add("07 above a new site", "07/01/01", kToday05, "06", "", {yearMsg("07"), monthMsg("0")}, true);
        // The outgoing setting "97" leaves the ceiling at 1397, below 1398.
        add("98 outgoing", "98/01/01", kToday96, "97", "", {yearMsg("98"), monthMsg("0")}, true);
        // The incoming setting "99" raises the ceiling to 1399, so the same date passes.
        add("98 incoming", "98/01/01", kToday96, "99", "98/01/01", none, false);
        // Under clock 1405, "99" is read as 1399 (6 away) rather than 1499, which lies between
        // 1388 and 1406.
        add("99 under a new site", "99/01/01", kToday05, "06", "99/01/01", none, false);
        // A four-digit setting is taken as the full year itself, giving a ceiling of 1406 here.
        add("highest given in four digits", "00/01/01", kToday05, "1406", "00/01/01", none, false);
        // Non-digits in the year position can name no year, so they get the year message with the
        // text as typed.
        add("letters as year", "ab/01/01", kToday96, "99", "", {yearMsg("ab"), monthMsg("0")}, true);
        // n = 1: the shortcut's message, then the check's.
        add("one character", "5", kToday96, "99", "", {kOneChar, yearMsg("5"), monthMsg("0")}, true);
        // The message shows the ASCII "9", so digits are converted before either message is built.
        add("one Persian digit", P(u"\u06F9"), kToday96, "99", "", {kOneChar, yearMsg("9"), monthMsg("0")},
            true);
        // n = 9 and more (a field without the width limit): the message, then the check as usual.
        add("nine characters pass", "96/05/121", kToday96, "99", "96/05/121", {kTooLong}, false);
        // The year part "12" is read nearest 1396 as 1412, above the ceiling of 1399, so the long
        // text is refused after its warning.
        add("ten digits fail", "1234567890", kToday96, "99", "", {kTooLong, yearMsg("12"), monthMsg("0")},
            true);
        // Other lengths stay as typed and are judged by position only.
        add("three characters", "961", kToday96, "99", "", {monthMsg("61")}, true);
        // A date library text shorter than 8 characters goes into the field whole.
        add("short today text", "", "5/1", "99", "", {yearMsg("5/"), monthMsg("0")}, true);
    }

    // The today text drives both the shortcut's fill-in and, through clockYearOf, the year range.
    // A today text that is not 10 characters long is judged against clock 1405.
    void shortcutAndCheck() {
        QFETCH(QString, typed);
        QFETCH(QString, today);
        QFETCH(QString, highest);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        QFETCH(bool, refocus);
        const entry::DateOutcome out =
            entry::dateShortcut(typed, today, entry::letterYearRange(highest, clockYearOf(today)));
        QCOMPARE(out.text, expected);
        QCOMPARE(out.messages, messages);
        QCOMPARE(out.refocus, refocus);
    }

    // The check alone judges what was typed, without the shortcut's expansion.
    void checkAlone_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");
        // The check alone does not fill in today's date, so an empty field fails on the year and
        // the month.
        QTest::newRow("empty") << ""
                               << "" << QStringList{yearMsg(""), monthMsg("0")};
        QTest::newRow("two digits") << "12"
                                    << "" << QStringList{yearMsg("12"), monthMsg("0")};
        // Setting "97" with clock 1396 gives the ceiling 1397, so 97 is the highest year this slot
        // accepts.
        QTest::newRow("good") << "97/01/01"
                              << "97/01/01" << QStringList{};
        // Only the digit positions are examined; the characters in the separator positions pass
        // whatever they are.
        QTest::newRow("separators not tested") << "97-01-01"
                                               << "97-01-01" << QStringList{};
    }
    void checkAlone() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        const entry::DateOutcome out =
            entry::checkDate(typed, entry::letterYearRange(QStringLiteral("97"), 1396));
        QCOMPARE(out.text, expected);
        QCOMPARE(out.messages, messages);
    }

    // The ceiling never falls behind the calendar: whatever the site says, the clock's year and the next are
    // taken; a setting raises it, never lowers it. Two-digit years are read around the clock's year.
    void ceilingFollowsTheClock_data() {
        QTest::addColumn<int>("clockYear");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("accepted");
        // One row of the table; an empty setting becomes an empty QString, which the range treats
        // as no setting at all.
        struct Case {
            int clock;
            const char* setting;  // empty: a site without [dates]
            const char* year;
            bool accepted;
        };
        // Two digits are read as the full year nearest the clock. Under 1488, "40" is 1440 (48
        // away), but "37" is 1537 (49 away, against 51 for 1437), which lies above the ceiling of
        // 1489. Under 1499, "00" is 1500, the clock's next year.
        const Case cases[] = {
            // No [dates] section: the clock alone.
            {1405, "", "05", true},
            {1405, "", "06", true},
            {1405, "", "07", false},
            {1407, "", "08", true},
            {1407, "", "09", false},
            {1410, "", "11", true},
            {1410, "", "12", false},
            {1488, "", "89", true},
            {1488, "", "90", false},
            {1499, "", "00", true},
            {1499, "", "01", false},
            // A site made in 1405 (init wrote "06"): the setting falls behind and the clock takes over.
            {1405, "06", "06", true},
            {1405, "06", "07", false},
            {1407, "06", "08", true},
            {1407, "06", "09", false},
            {1410, "06", "11", true},
            {1410, "06", "12", false},
            // A setting raises the ceiling, never lowers it; one that is no year counts as none.
            {1405, "10", "10", true},
            {1405, "10", "11", false},
            {1499, "00", "00", true},
            {1499, "x", "01", false},
            // The lowest year, and two-digit years read around the clock.
            {1405, "", "88", true},
            {1405, "", "87", false},
            {1410, "", "88", true},
            {1488, "89", "88", true},
            {1488, "89", "40", true},
            {1488, "89", "37", false},
            {1499, "", "99", true},
        };
        // The printf-style row names must stay unique; each clock, setting and year triple here
        // appears once.
        for (const Case& c : cases)
            QTest::addRow("%d setting '%s' year %s", c.clock, c.setting, c.year)
                << c.clock << QString::fromLatin1(c.setting) << QString::fromLatin1(c.year) << c.accepted;
    }
    void ceilingFollowsTheClock() {
        QFETCH(int, clockYear);
        QFETCH(QString, setting);
        QFETCH(QString, year);
        QFETCH(bool, accepted);
        const entry::DateOutcome out =
            entry::checkDate(year + QStringLiteral("/01/01"), entry::letterYearRange(setting, clockYear));
        // Acceptance means no message at all; on refusal only the first message is compared, and
        // it must name the two digits as typed.
        QCOMPARE(out.messages.isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(out.messages.value(0), yearMsg(year));
    }

    // Two digits become the full year nearest the clock, four digits are kept, and any other text
    // gives -1.
    void fullYearNearestTheClock_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clockYear");
        QTest::addColumn<int>("expected");
        QTest::newRow("88 in 1405") << "88" << 1405 << 1388;
        QTest::newRow("88 in 1488") << "88" << 1488 << 1488;
        QTest::newRow("05 in 1405") << "05" << 1405 << 1405;
        QTest::newRow("99 in 1405") << "99" << 1405 << 1399;
        // Crossing the century works both ways: "00" in 1499 is 1500 (1 away), and "99" in 1500 is
        // 1499.
        QTest::newRow("00 in 1499") << "00" << 1499 << 1500;
        QTest::newRow("99 in 1500") << "99" << 1500 << 1499;
        QTest::newRow("Persian digits") << P(u"\u06F0\u06F5") << 1405 << 1405;
        // Four digits are returned as written even when they lie far from the clock.
        QTest::newRow("four digits stay") << "1406" << 1488 << 1406;
        QTest::newRow("one digit") << "5" << 1405 << -1;
        QTest::newRow("letters") << "ab" << 1405 << -1;
        QTest::newRow("three digits") << "405" << 1405 << -1;
    }
    void fullYearNearestTheClock() {
        QFETCH(QString, text);
        QFETCH(int, clockYear);
        QFETCH(int, expected);
        QCOMPARE(entry::fullYear(text, clockYear), expected);
    }

    // The year list offers the site's years, the working year and the next, the clock's year and the next.
    void offeredYears_data() {
        QTest::addColumn<QStringList>("site");
        QTest::addColumn<QString>("working");
        QTest::addColumn<int>("clockYear");
        QTest::addColumn<QStringList>("expected");
        // The site's own years come first; the working year 05 and its next, 06, follow, and the
        // clock's 1405 and 1406 add nothing new, so no year is repeated.
        QTest::newRow("old site list")
            << QStringList{"96", "97"} << "05" << 1405 << QStringList{"96", "97", "05", "06"};
        // The working year and its next year are followed by the clock's 07 and 08.
        QTest::newRow("working year behind")
            << QStringList{} << "05" << 1407 << QStringList{"05", "06", "07", "08"};
        // 99 is followed by 00 for 1500; the clock's years repeat them and are merged.
        QTest::newRow("across the century") << QStringList{} << "99" << 1499 << QStringList{"99", "00"};
        // An empty working year adds nothing; the site's 05 and the clock's 05 appear once.
        QTest::newRow("no working year") << QStringList{"05"} << "" << 1405 << QStringList{"05", "06"};
    }
    void offeredYears() {
        QFETCH(QStringList, site);
        QFETCH(QString, working);
        QFETCH(int, clockYear);
        QFETCH(QStringList, expected);
        QCOMPARE(entry::offeredLetterYears(site, working, clockYear), expected);
    }

    // A date typed with its whole year keeps the 8 characters of a date text.
    void foldTypedDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Only the leading two digits of a four-digit year are dropped, giving the 8-character
        // form.
        QTest::newRow("whole year") << "1405/09/22"
                                    << "05/09/22";
        QTest::newRow("year and separator") << "1405/"
                                            << "05/";
        // Four digits with no separator yet are left alone, since the year is not known to be
        // complete.
        QTest::newRow("year alone waits") << "1405"
                                          << "1405";
        QTest::newRow("Persian digits")
            << P(u"\u06F1\u06F4\u06F0\u06F5/\u06F0\u06F9/\u06F2\u06F2") << "05/09/22";
        // Six digits without separators are left for the ddmmyy shortcut to handle.
        QTest::newRow("ddmmyy stays") << "140512"
                                      << "140512";
        QTest::newRow("two-digit year stays") << "05/09/22"
                                              << "05/09/22";
    }
    void foldTypedDate() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(entry::foldTypedDate(typed), expected);
    }

    void asciiDigits() {
        // Both digit ranges map one to one onto ASCII 0 to 9, in order.
        QCOMPARE(entry::asciiDigits(P(u"\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9")),
                 QStringLiteral("0123456789"));
        QCOMPARE(entry::asciiDigits(P(u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669")),
                 QStringLiteral("0123456789"));
        // Letters, separators and the Persian decimal mark stay.
        QCOMPARE(entry::asciiDigits(P(u"\u06A9\u062F \u06F1\u06F2/\u066B")), P(u"\u06A9\u062F 12/\u066B"));
    }

    // Amounts are rounded to a whole number and grouped by thousands. Zero, null and text that is
    // no number all give an empty string.
    void amountFormat_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero shows nothing") << QVariant(0) << "";
        QTest::newRow("null shows nothing") << QVariant() << "";
        // 0.4 rounds to 0, so it shows nothing like a true zero.
        QTest::newRow("rounds to zero") << QVariant(0.4) << "";
        QTest::newRow("units") << QVariant(999) << "999";
        QTest::newRow("thousands") << QVariant(1000) << "1,000";
        QTest::newRow("millions") << QVariant(qint64(1250000)) << "1,250,000";
        QTest::newRow("billions") << QVariant(qint64(12345678901)) << "12,345,678,901";
        QTest::newRow("negative") << QVariant(-1234567) << "-1,234,567";
        // Halves round away from zero: 1234.5 becomes 1235 and -2.5 becomes -3.
        QTest::newRow("half rounds up") << QVariant(1234.5) << "1,235";
        QTest::newRow("negative half rounds away") << QVariant(-2.5) << "-3";
        // Text from a decimal column is parsed as a number before rounding and grouping.
        QTest::newRow("text from a decimal column") << QVariant(QStringLiteral("2500000.00")) << "2,500,000";
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << "";
    }
    void amountFormat() {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // The C locale groups with commas, which fixes the expected texts above.
        QCOMPARE(entry::formatAmount(value, QLocale::c()), expected);
    }

    void amountUsesLocaleSeparator() {
        const QLocale german(QLocale::German, QLocale::Germany);
        // The group mark comes from the given locale, so German gives dots.
        QCOMPARE(entry::formatAmount(1250000.0, german), QStringLiteral("1.250.000"));
        // A Persian locale groups with its own mark but the digits stay ASCII.
        const QLocale persian(QLocale::Persian, QLocale::Iran);
        // The expected text is built from the locale's own groupSeparator() rather than a written
        // mark.
        QCOMPARE(entry::formatAmount(1250000.0, persian),
                 QStringLiteral("1") + persian.groupSeparator() + "250" + persian.groupSeparator() + "000");
    }

    // "hh:mm:ss" on a 24-hour clock, whatever shape the engine hands the date-time column back in.
    void timeFormat_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // The 870 ms are dropped rather than rounded, so 07:05:09.870 shows as 07:05:09.
        QTest::newRow("date-time") << QVariant(QDateTime(entry::zeroDate(), QTime(7, 5, 9, 870)))
                                   << "07:05:09";
        QTest::newRow("time") << QVariant(QTime(23, 59, 58)) << "23:59:58";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("ISO text") << QVariant(QStringLiteral("1899-12-30T14:03:07")) << "14:03:07";
        // A blank in place of the T and a fractional part both still parse; the fraction is
        // dropped.
        QTest::newRow("text with a blank")
            << QVariant(QStringLiteral("1899-12-30 14:03:07.250")) << "14:03:07";
        QTest::newRow("time text") << QVariant(QStringLiteral("14:03:07")) << "14:03:07";
        QTest::newRow("not a time") << QVariant(QStringLiteral("abc")) << "";
    }
    void timeFormat() {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(entry::formatTimeOfDay(value), expected);
    }

    // Era settings: an old site's file has no [dates] section; a new one carries its own years.
    void dateSettings_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("outgoing");
        QTest::addColumn<QStringList>("years");
        const QStringList old{"96", "97"};
        // With no file, both highest years are empty and the list falls back to 96 and 97.
        QTest::newRow("no file") << QByteArray() << ""
                                 << "" << old;
        QTest::newRow("no section") << QByteArray("[office]\nprovider=SQLOLEDB.1\n") << ""
                                    << "" << old;
        QTest::newRow("new site") << QByteArray(
                                         "[dates]\nincoming_highest_year=06\noutgoing_highest_year=06\n"
                                         "letter_years=\"05,06\"\n")
                                  << "06"
                                  << "06" << QStringList{"05", "06"};
        // Items are trimmed of blanks and the repeated 05 is dropped, keeping its first place.
        QTest::newRow("unquoted list, blanks") << QByteArray("[dates]\nletter_years=05, 06 ,05\n") << ""
                                               << "" << QStringList{"05", "06"};
        // The file reader accepts only two-digit years: "1406" and "x" both give an empty value,
        // and an empty list falls back to the default.
        QTest::newRow("bad values count as none")
            << QByteArray("[dates]\nincoming_highest_year=1406\noutgoing_highest_year=x\nletter_years=\"\"\n")
            << ""
            << "" << old;
        // Quotes around a value are removed; the key that is absent stays empty.
        QTest::newRow("one key only") << QByteArray("[dates]\noutgoing_highest_year=\"00\"\n") << ""
                                      << "00" << old;
    }
    void dateSettings() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, incoming);
        QFETCH(QString, outgoing);
        QFETCH(QStringList, years);
        // The temporary folder stands for a site root; the reader is given the root and looks in
        // data/site.ini below it.
        QTemporaryDir site;
        // QByteArray() is null and marks the row with no file; every other row writes non-empty
        // content.
        if (!ini.isNull())
            writeFile(site.filePath("data/site.ini"), ini);
        const site::DateSettings settings = site::readDateSettings(site.path());
        QCOMPARE(settings.incomingHighestYear, incoming);
        QCOMPARE(settings.outgoingHighestYear, outgoing);
        QCOMPARE(settings.letterYears, years);
    }

    // The stamp on a new row of each table that carries one (both spellings of the date column, and the
    // message table's own columns); the row reaches the database as stamped, with the time of day to the
    // second on the zero date.
    void registrationStamp_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");  // user, date, time
        // The two column sets differ only in the spelling of the date column.
        const QStringList sabt{"user_sabt", "date_sabt", "time_sabt"};
        const QStringList data{"user_sabt", "data_sabt", "time_sabt"};
        // Every table is tried on each engine from test::engines(); naming rows engine/table keeps
        // them unique.
        for (const QString& engine : test::engines()) {
            auto row = [&](const char* table, const QStringList& columns) {
                QTest::newRow(qPrintable(engine + '/' + table))
                    << engine << QString::fromLatin1(table) << columns;
            };
            row("name_varede", sabt);
            row("tankha_varizi", sabt);
            row("hesab_shahrstan", data);
            row("etelaat_esterdadi", data);
            // This table uses its own column names, without the suffix the others share.
            row("Message", {"user", "data", "time"});
        }
    }
    void registrationStamp() {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        // The record count of 1 checked below relies on the table holding no rows when it is
        // opened here.
        TestDatabase db(engine);
        Dataset rows(table);
        rows.setConnectionString(db.connectionString());
        rows.open();
        // Built in user, date, time order to match the column list of the row.
        const entry::StampColumns expected{columns[0], columns[1], columns[2]};
        QCOMPARE(entry::stampColumns(rows), expected);

        // Not started: nothing is written and the caller hears why.
        QVERIFY_THROWS_EXCEPTION(DataError, entry::stampRegistration(rows, "admin", "96/05/12", {}));

        rows.append();
        // The time is just after midnight with 750 ms; the stored time must come back as 00:10:05
        // on the zero date. The stored date is the "96/05/11" text given, not derived from this
        // QDateTime.
        const QDateTime afterMidnight(QDate(2017, 8, 12), QTime(0, 10, 5, 750));
        entry::stampRegistration(rows, QStringLiteral("مدير سيستم"), QStringLiteral("96/05/11"),
                                 afterMidnight);
        // After post(), a second Dataset reads what reached the database rather than the appended
        // row held in memory.
        rows.post();

        Dataset again(table);
        again.setConnectionString(db.connectionString());
        again.open();
        QCOMPARE(again.recordCount(), 1);
        QCOMPARE(again.text(expected.user), QStringLiteral("مدير سيستم"));
        // Compared after trimmed(), so trailing blanks returned by an engine do not fail the row.
        QCOMPARE(again.text(expected.date).trimmed(), QStringLiteral("96/05/11"));
        QCOMPARE(again.value(expected.time).toDateTime(), QDateTime(entry::zeroDate(), QTime(0, 10, 5)));
        // The raw value from each engine goes straight into formatTimeOfDay, whatever type the
        // engine returns.
        QCOMPARE(entry::formatTimeOfDay(again.value(expected.time)), QStringLiteral("00:10:05"));
    }

    // A table without stamp columns is refused before anything is written.
    void noStampColumns() {
        TestDatabase db(QStringLiteral("sqlite"));
        Dataset rows(QStringLiteral("user_pas"));
        rows.setConnectionString(db.connectionString());
        rows.open();
        // append() comes first, so the refusal stems from the missing columns and not from a row
        // that was never started.
        rows.append();
        QVERIFY_THROWS_EXCEPTION(DataError, entry::stampRegistration(rows, "admin", "96/05/12", {}));
    }
};

// Runs the tests with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDateRules)
#include "tst_daterules.moc"
