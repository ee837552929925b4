/*
 * Turns failures of the data layer into DataError values: a Persian text for the person at the
 * window and an English detail for whoever reads the logs. An engine's QSqlError is classified
 * into an EngineFailure by trying, in order, a PostgreSQL SQLSTATE, a numeric SQLite or SQL Server
 * code, the engine's own wording and finally the error's type; engineError pairs that failure's
 * text with the engine's words. Column captions come from a table built once on first use and
 * keyed by lower-cased table and column, where an entry with an empty table is the fallback. The
 * remaining functions each build one fixed message, many of them ending with the shared advice to
 * tell the system administrator.
 */
#include "ErrorTexts.h"

#include "entry/Digits.h"

#include <QHash>
#include <QSqlError>

#include <initializer_list>
#include <optional>

namespace dabir::errors {

namespace {

// One row of the caption table. A column can have a row with an empty table, which serves every
// table, and further rows naming a table whose caption for it differs.
struct Caption {
    const char* table;  // empty: the caption the column has wherever no table gives it another
    const char* column;
    const char* caption;
};

// The boxes' labels as the windows show them, colons left out.
constexpr Caption kCaptions[] = {
    {"", "shomare_andikator", "شماره انديكاتور"},
    {"", "shomare_name", "شماره نامه"},
    {"", "tarikh_name", "تاريخ نامه"},
    {"", "atf_sadere", "عطف به صادره"},
    {"", "peyvast", "پيوست"},
    {"", "cod_vahed", "فرستنده"},
    {"", "onvan_vahed", "فرستنده"},
    {"", "mozoe", "موضوع"},
    {"", "shohrat_nam", "شهرت و نام"},
    {"", "cod_goroh", "موضوع مكاتبه"},
    {"", "onvan_goroh", "موضوع مكاتبه"},
    {"", "mablagh", "مبلغ"},
    {"", "date_sabt", "تاريخ ثبت"},
    {"", "data_sabt", "تاريخ ثبت"},
    {"", "time_sabt", "ساعت ثبت"},
    {"", "cod_girande", "گيرنده"},
    {"", "onvan_girande", "گيرنده"},
    {"", "gharardad", "شماره قرارداد"},
    {"", "sal", "سال"},
    {"", "mostamar_baz", "شاغل / بازنشسته"},
    {"", "agha_khanom", "آقا / خانم"},
    {"", "ebtal_sodor", "ابطال / صدور"},
    {"", "sh_bime", "شماره دفترچه بیمه"},
    {"", "elat", "علت"},
    {"", "bazgasht_name", "بازگشت به نامه"},
    {"", "sh_name_2", "نامه شماره"},
    {"", "bank_name", "نام بانک"},
    {"", "cod", "كد"},
    {"", "onvan", "عنوان"},
    {"", "total", "شمارنده"},
    {"", "user name", "نام كاربر"},
    {"", "password", "رمز عبور"},
    {"", "Semat", "سمت"},
    {"", "text", "متن پيام"},
    {"", "tarikh", "تاريخ"},
    {"", "nam_shahrestan", "نام شهرستان"},
    {"", "nam_shahrstan", "نام شهرستان"},
    {"", "shomare_chek", "شماره چك"},
    {"", "tankha_varizi", "تنخواه واريزي"},
    {"", "tasvie_tankha", "تسويه تنخواه"},
    {"", "mande", "مانده"},
    {"", "sh_fehrest", "كد فهرست"},
    {"", "name_shahrstan", "صاحب حساب"},
    {"", "shomare_hesab", "شماره حساب"},
    {"", "shobe", "بانك گيرنده وجه"},
    {"", "manb", "منبع استرداد"},
    {"", "name_zinaf", "نام ذينفع"},
    {"", "sh_hoze_maliyat", "شماره نامه مالياتي"},
    {"", "sh_barg_esterdad", "شماره برگ استرداد"},
    {"", "user_sabt", "نام كاربر"},
    {"", "onvan_chek", "عنوان"},
    {"", "mablagh_varizi", "بدهكار"},
    {"", "mablagh_chek", "بستانكار"},
    {"", "sharh", "شرح"},
    {"", "shomare_sanad", "شماره سند"},
    {"masolin", "sal", "سال مالي"},
    {"tankha_varizi", "shomare_chek", "چك / فيش"},
    {"etelaat_esterdadi", "mablagh", "مبلغ استرداد"},
    {"etelaat_esterdadi", "nam_shahrstan", "شهرستان"},
    {"user2", "user", "نام كاربر نرم افزار"},
    {"user2", "date_sabt", "تاريخ ورود"},
    {"user2", "time_sabt", "ساعت ورود"},
    {"user2", "computer-name", "نام کامپيوتر"},
    {"Message", "user", "فرستنده"},
    {"Message", "data", "تاريخ"},
    {"Message", "time", "ساعت"},
};

// Lower-cases both parts so that look-ups ignore letter case, and trims only the column, so a
// padded column name still finds its caption while the table must match apart from case. For
// example ("Message", " User ") gives "message\nuser". Entries with an empty table yield a key
// that begins with the newline, which keeps them apart from table-specific keys.
QString key(const QString& table, const QString& column) {
    return table.toLower() + u'\n' + column.trimmed().toLower();
}

// Built on the first call by a function-local static, whose initialisation C++ runs exactly once
// even when several threads call at the same moment. If two rows ever produced the same key,
// QHash::insert would keep the later caption.
const QHash<QString, QString>& captions() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> made;
        // The rows hold UTF-8 literals behind const char*, so each part goes through fromUtf8; the
        // table part must pass through the same key() that the look-ups use.
        for (const Caption& c : kCaptions)
            made.insert(key(QString::fromUtf8(c.table), QString::fromUtf8(c.column)),
                        QString::fromUtf8(c.caption));
        return made;
    }();
    return table;
}

// Every text opens with a Persian word, so that a quoted value in Latin letters at its start does not turn
// the line left to right.
QString quoted(const QString& text) {
    // Wraps the text in guillemets. Callers then pass the result to a multi-argument arg(), which
    // substitutes in one pass, so a "%2" inside the quoted text is not replaced again.
    return QStringLiteral("«%1»").arg(text);
}

// Forwards to DataError's two-argument constructor; engineError alone uses the three-argument
// form, which also carries the native error code.
DataError make(const QString& text, const QString& detail) {
    return DataError(text, detail);
}

// Appended to texts whose cause the user cannot remove alone. The sentence before it supplies the
// separating space or the words that lead into it.
const QString kAskAdministrator = QStringLiteral("به مدیر سیستم خبر دهید.");

// The texts of engine failures, in the order of the enum.
QString engineText(EngineFailure failure) {
    // Every enumerator has a case. Other breaks out to the general text after the switch, which
    // any value not named in the switch also receives.
    switch (failure) {
        case EngineFailure::CannotConnect:
            return QStringLiteral(
                       "ارتباط با سرور پایگاه داده برقرار نشد یا قطع شد. روشن بودن سرور، اتصال شبکه و نام سرور در "
                       "تنظیمات را بررسی کنید و دوباره امتحان کنید؛ اگر درست نشد ") +
                   kAskAdministrator;
        case EngineFailure::LoginRefused:
            return QStringLiteral("سرور پایگاه داده نام کاربری یا رمز اتصال را نپذیرفت. ") +
                   kAskAdministrator;
        case EngineFailure::DatabaseMissing:
            return QStringLiteral(
                       "پایگاه داده‌ای که در تنظیمات آمده روی سرور پیدا نشد. ") +
                   kAskAdministrator;
        case EngineFailure::ReadOnly:
            return QStringLiteral("پایگاه داده فقط خواندنی است و چیزی در آن ثبت نشد. ") + kAskAdministrator;
        // Locked, UniqueTaken, Deadlock and ValueTooLong are failures the user can clear by
        // waiting, retrying or changing the value, so their texts ask for that and do not send the
        // user to the administrator.
        case EngineFailure::Locked:
            return QStringLiteral(
                "ایستگاه دیگری اکنون با همین داده‌ها کار می‌کند و کار شما انجام نشد. چند لحظه بعد دوباره "
                "امتحان کنید.");
        case EngineFailure::UniqueTaken:
            return QStringLiteral(
                "این مقدار پیش‌تر ثبت شده است و تکرار آن پذیرفته نیست. مقدار دیگری بنویسید.");
        case EngineFailure::PermissionDenied:
            return QStringLiteral("حساب اتصال به پایگاه داده اجازه این کار را ندارد. ") + kAskAdministrator;
        case EngineFailure::DiskFull:
            return QStringLiteral("جای خالی دیسک پایگاه داده تمام شده است و چیزی ثبت نشد. ") +
                   kAskAdministrator;
        case EngineFailure::Deadlock:
            return QStringLiteral(
                "ایستگاه دیگری همزمان همین داده‌ها را تغییر می‌داد و کار شما انجام نشد. دوباره امتحان کنید.");
        case EngineFailure::ValueTooLong:
            return QStringLiteral(
                "مقداری بلندتر از جای آن در پایگاه داده است و ثبت نشد. متن کوتاه‌تری بنویسید.");
        case EngineFailure::SchemaMismatch:
            return QStringLiteral("جدول یا ستونی که برنامه لازم دارد در پایگاه داده نیست. ") +
                   kAskAdministrator;
        case EngineFailure::Other:
            break;
    }
    return QStringLiteral("پایگاه داده این کار را نپذیرفت. متن جزئیات را به مدیر سیستم بدهید.");
}

// A case-insensitive substring test, true as soon as one piece matches; an empty list gives false.
// The pieces are read as Latin-1, so they must be plain ASCII to compare as written.
bool anyIn(const QString& text, std::initializer_list<const char*> pieces) {
    for (const char* piece : pieces)
        if (text.contains(QLatin1String(piece), Qt::CaseInsensitive))
            return true;
    return false;
}

// PostgreSQL: the five-character SQLSTATE.
std::optional<EngineFailure> fromSqlState(const QString& state) {
    // Only a five-character code can be a SQLSTATE. Shorter numeric codes go on to the tests in
    // classify, but a five-digit number is tested here first and stops here if it matches.
    if (state.size() != 5)
        return std::nullopt;
    // Two classes are taken whole by their two-character prefix: any state starting with 08 counts
    // as a lost connection and any starting with 53 as a full disk. Every other state is matched
    // on its own.
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03") || state == QLatin1String("57014"))
        return EngineFailure::CannotConnect;
    if (state == QLatin1String("28P01") || state == QLatin1String("28000"))
        return EngineFailure::LoginRefused;
    if (state == QLatin1String("3D000"))
        return EngineFailure::DatabaseMissing;
    if (state == QLatin1String("25006"))
        return EngineFailure::ReadOnly;
    if (state == QLatin1String("55P03"))
        return EngineFailure::Locked;
    if (state == QLatin1String("23505"))
        return EngineFailure::UniqueTaken;
    if (state == QLatin1String("42501"))
        return EngineFailure::PermissionDenied;
    if (state.startsWith(QLatin1String("53")))
        return EngineFailure::DiskFull;
    if (state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return EngineFailure::Deadlock;
    if (state == QLatin1String("22001"))
        return EngineFailure::ValueTooLong;
    if (state == QLatin1String("42P01") || state == QLatin1String("42703"))
        return EngineFailure::SchemaMismatch;
    return std::nullopt;
}

// SQL Server: the native error number.
std::optional<EngineFailure> fromSqlServerNumber(int number) {
    // Several numbers lead to each failure. A number not listed gives nullopt, and classify then
    // tries the engine's wording.
    switch (number) {
        case 2627:
        case 2601:
            return EngineFailure::UniqueTaken;
        case 1205:
            return EngineFailure::Deadlock;
        case 1222:
            return EngineFailure::Locked;
        case 229:
        case 230:
        case 262:
        case 297:
        case 300:
            return EngineFailure::PermissionDenied;
        case 18456:
            return EngineFailure::LoginRefused;
        case 4060:
            return EngineFailure::DatabaseMissing;
        case 3906:
            return EngineFailure::ReadOnly;
        case 1105:
        case 9002:
            return EngineFailure::DiskFull;
        case 8152:
        case 2628:
            return EngineFailure::ValueTooLong;
        case 207:
        case 208:
            return EngineFailure::SchemaMismatch;
        case 2:
        case 53:
        case 10054:
        case 10060:
        case 10061:
        case 20009:
        case 20017:
            return EngineFailure::CannotConnect;
        default:
            return std::nullopt;
    }
}

// SQLite: the primary result code (the low byte of an extended one).
std::optional<EngineFailure> fromSqliteCode(int code) {
    // Only the low byte is compared, so an extended code such as 1032 (0x408) keeps 8 and comes
    // out ReadOnly, and 261 (0x105) keeps 5 and comes out Locked.
    switch (code & 0xff) {
        case 8:  // SQLITE_READONLY
            return EngineFailure::ReadOnly;
        case 5:
        case 6:  // SQLITE_BUSY, SQLITE_LOCKED
            return EngineFailure::Locked;
        case 13:  // SQLITE_FULL
            return EngineFailure::DiskFull;
        case 3:
        case 23:  // SQLITE_PERM, SQLITE_AUTH
            return EngineFailure::PermissionDenied;
        case 14:  // SQLITE_CANTOPEN
            return EngineFailure::CannotConnect;
        // SQLite's unique-constraint code is not in this list; such a failure falls through to
        // fromText, which catches it by the wording "UNIQUE constraint failed".
        default:
            return std::nullopt;
    }
}

// The engines' own words, for drivers that give no code (a refused connection) or a code too general.
std::optional<EngineFailure> fromText(const QString& text) {
    // The tests run from the top and the first match wins. A message holding both "connection to
    // server" and "password authentication failed" therefore comes out LoginRefused, because the
    // connection phrases are tested last.
    if (anyIn(text, {"password authentication failed", "no pg_hba.conf entry", "Login failed for user"}))
        return EngineFailure::LoginRefused;
    // Unlike anyIn, this test is case-sensitive and needs both pieces. 'database "reg" does not
    // exist' counts as DatabaseMissing, while 'relation "x" does not exist' does not match here.
    if (text.contains(QLatin1String("database \"")) && text.contains(QLatin1String("does not exist")))
        return EngineFailure::DatabaseMissing;
    if (anyIn(text, {"Cannot open database"}))
        return EngineFailure::DatabaseMissing;
    // The read-only phrases are tested before the permission and connection phrases, so a message
    // that holds both kinds is taken as ReadOnly.
    if (anyIn(text, {"readonly database", "read-only", "read only"}))
        return EngineFailure::ReadOnly;
    if (anyIn(text, {"UNIQUE constraint failed", "duplicate key"}))
        return EngineFailure::UniqueTaken;
    if (anyIn(text, {"database is locked", "database table is locked"}))
        return EngineFailure::Locked;
    if (anyIn(text, {"disk is full", "No space left on device", "disk full"}))
        return EngineFailure::DiskFull;
    if (anyIn(text, {"deadlock"}))
        return EngineFailure::Deadlock;
    if (anyIn(text, {"permission denied", "access denied"}))
        return EngineFailure::PermissionDenied;
    if (anyIn(text, {"no such table", "no such column", "has no column named"}))
        return EngineFailure::SchemaMismatch;
    if (anyIn(text, {"could not connect", "connection to server", "Connection refused", "timeout expired",
                     "server closed the connection", "Unable to connect", "no connection to the server",
                     "could not translate host name", "Network is unreachable", "terminating connection"}))
        return EngineFailure::CannotConnect;
    return std::nullopt;
}

// Takes the first non-empty text among the database's words, the driver's words and the whole
// error text, and uses a fixed English phrase when all three are blank. The detail of an engine
// error is therefore never empty.
QString engineWords(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    return text;
}

}  // namespace

// Formats the number in decimal with Western digits, then hands that text to entry::persianDigits
// for the digits the windows show.
QString persianNumber(qint64 number) {
    return entry::persianDigits(QString::number(number));
}

// A non-empty table is looked up first under its own key. When that fails, or the table is empty,
// the table-less entry answers, and QHash::value returns an empty string when there is none. For
// example ("user2", "date_sabt") finds that table's own caption, while ("masolin", "date_sabt")
// falls back to the default, because masolin has a row only for sal.
QString columnCaption(const QString& table, const QString& column) {
    const auto& all = captions();
    if (!table.isEmpty()) {
        const auto own = all.constFind(key(table, column));
        if (own != all.cend())
            return *own;
    }
    return all.value(key(QString(), column));
}

// Returns a phrase that fits inside a sentence: the quoted caption after the word for box, or a
// generic phrase meaning one of this window's boxes when the column has no caption.
QString boxName(const QString& table, const QString& column) {
    const QString caption = columnCaption(table, column);
    return caption.isEmpty() ? QStringLiteral("یکی از جعبه‌های این پنجره")
                             : QStringLiteral("جعبه ") + quoted(caption);
}

// --- engine ---

EngineFailure classify(const QSqlError& error) {
    // Both the code and the words are trimmed or joined once and reused by every test below. The
    // words join the database's and the driver's texts so that a phrase found in either one
    // counts.
    const QString code = error.nativeErrorCode().trimmed();
    const QString words = error.databaseText() + u'\n' + error.driverText();
    // A PostgreSQL SQLSTATE is tried first; a numeric code only gets this far if it is not a
    // matching five-character state.
    if (auto known = fromSqlState(code))
        return *known;
    // SQL Server through ODBC may join several numbers with ';'; the first one names the failure.
    bool numeric = false;
    // A code that does not parse as a number leaves numeric false, so only the wording and the
    // error type decide. A code such as "2627;3621" is read as 2627.
    const int number = code.section(QLatin1Char(';'), 0, 0).trimmed().toInt(&numeric);
    if (numeric && number > 0) {
        // SQLite codes are tried only below 0x10000 and only when the words name neither SQL
        // Server nor FreeTDS, because the low-byte mask makes some SQL Server numbers look like
        // SQLite codes. For example 262 & 0xff is 6, which would mean Locked; when the message
        // names SQL Server, the SQLite test is skipped and 262 reaches the SQL Server list as
        // PermissionDenied.
        if (number < 0x10000 && !words.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive) &&
            !words.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive)) {
            // A SQLite match counts only below 0x2000. A number from 0x2000 up to 0xFFFF passes
            // the outer test but still goes on to the SQL Server list.
            if (auto known = fromSqliteCode(number); known && number < 0x2000)
                return *known;
        }
        if (auto known = fromSqlServerNumber(number))
            return *known;
    }
    // The engine's words decide when no code was recognised, as with a refused connection whose
    // driver reports no code.
    if (auto known = fromText(words))
        return *known;
    // A connection-type error that neither its code nor its words could place is still taken as a
    // lost connection and not as Other.
    if (error.type() == QSqlError::ConnectionError)
        return EngineFailure::CannotConnect;
    return EngineFailure::Other;
}

// Gives callers outside this file the same text that engineError uses for a failure.
QString engineFailureText(EngineFailure failure) {
    return engineText(failure);
}

// The classification sees the whole QSqlError, while the detail shows only the chosen engine words
// with the context before them, as in "context: words". The raw native code is kept in the
// DataError as it came.
DataError engineError(const QString& context, const QSqlError& error) {
    QString detail = engineWords(error);
    if (!context.isEmpty())
        detail = context + QStringLiteral(": ") + detail;
    return DataError(engineText(classify(error)), detail, error.nativeErrorCode());
}

// --- the table object ---

DataError valueTooLong(const QString& table, const QString& column, int width) {
    // The user sees the width in Persian digits and the caption in guillemets, or a generic
    // wording when the column has no caption. The detail keeps the table, the column and the width
    // in Western digits.
    const QString caption = columnCaption(table, column);
    const QString text =
        caption.isEmpty()
            ? QStringLiteral(
                  "متن یکی از جعبه‌ها بیش از %1 نویسه است و ثبت نشد. آن را کوتاه کنید.")
                  .arg(persianNumber(width))
            : QStringLiteral("در جعبه %1 بیش از %2 نویسه نوشته شده است و ثبت نشد. آن را کوتاه کنید.")
                  .arg(quoted(caption), persianNumber(width));
    return make(
        text,
        QStringLiteral("%1: the value of '%2' is longer than %3 characters").arg(table, column).arg(width));
}

// The typed text is quoted as it was entered, and the box is named through boxName, so an
// uncaptioned column still yields a readable sentence.
DataError notANumber(const QString& table, const QString& column, const QString& typed) {
    return make(QStringLiteral("مقدار %1 عدد نیست. در %2 فقط عدد بنویسید.")
                    .arg(quoted(typed), boxName(table, column)),
                QStringLiteral("%1.%2: '%3' is not a valid number").arg(table, column, typed));
}

// Built like notANumber; the example time in the Persian text is written in Persian digits to
// match what the boxes show.
DataError notADateTime(const QString& table, const QString& column, const QString& typed) {
    return make(QStringLiteral("مقدار %1 زمان درستی نیست. در %2 زمانی مانند ۱۰:۳۰:۰۰ بنویسید.")
                    .arg(quoted(typed), boxName(table, column)),
                QStringLiteral("%1.%2: '%3' is not a valid date and time").arg(table, column, typed));
}

// Goes through internal(), so the user sees only the general internal-error text and the field's
// name appears in the detail alone.
DataError keyNotModifiable(const QString& table, const QString& column) {
    return internal(QStringLiteral("%1: Field '%2' cannot be modified").arg(table, column));
}

// The Persian text tells the user to cancel the change and look at the row again; the detail
// states only that the row could not be located.
DataError rowChangedOnUpdate() {
    return make(
        QStringLiteral(
            "ایستگاه دیگری این ردیف را پس از آنکه شما آن را خواندید تغییر داده یا حذف کرده است، و تغییر "
            "شما ثبت نشد. تغییر خود را لغو کنید، ردیف را دوباره ببینید و اگر هنوز لازم است دوباره "
            "ویرایش کنید."),
        QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                       "was last read."));
}

// The same situation as rowChangedOnUpdate, but for a delete: the advice is to reopen the window,
// since no edit is left to cancel.
DataError rowChangedOnDelete() {
    return make(
        QStringLiteral(
            "ایستگاه دیگری این ردیف را پس از آنکه شما آن را خواندید تغییر داده یا حذف کرده است، و حذف "
            "انجام نشد. پنجره را دوباره باز کنید و ردیف را دوباره ببینید."),
        QStringLiteral("Row cannot be located for deleting. Some values may have been changed since it "
                       "was last read."));
}

// The table's name appears only in the detail; the user text speaks of the list.
DataError emptyTable(const QString& table) {
    return make(QStringLiteral("ردیفی برای این کار نیست: فهرست خالی است."),
                QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(table));
}

// As with emptyTable, only the detail names the table.
DataError readOnlyTable(const QString& table) {
    return make(QStringLiteral("این فهرست فقط خواندنی است: افزودن، ویرایش و حذف در آن اجازه داده نشده است."),
                QStringLiteral("%1: Cannot modify a read-only dataset").arg(table));
}

// The column and table appear under their stored names, not their captions, because the advice is
// meant for the administrator.
DataError missingColumn(const QString& table, const QString& column) {
    return make(QStringLiteral("ستون %1 در جدول %2 پایگاه داده نیست. ").arg(quoted(column), quoted(table)) +
                    kAskAdministrator,
                QStringLiteral("%1: Invalid column name '%2'").arg(table, column));
}

// The table's name goes into the detail only.
DataError missingConnection(const QString& table) {
    return make(
        QStringLiteral("تنظیمات اتصال به پایگاه داده خوانده نشده است، پس جدول باز نشد. ") + kAskAdministrator,
        QStringLiteral("%1: Missing Connection or ConnectionString").arg(table));
}

// The operating system's reason appears in the detail only; the user text names the path and asks
// for another place or the administrator.
DataError cannotCreateFile(const QString& path, const QString& reason) {
    return make(QStringLiteral("پرونده %1 ساخته نشد. جای دیگری را برگزینید یا ").arg(quoted(path)) +
                    kAskAdministrator,
                QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// Unlike the other builders, the same English wording serves as both the user text and the detail,
// so the user sees the path and the reason as they are.
DataError cannotOpenFile(const QString& path, const QString& reason) {
    const QString verbatim = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
    return make(verbatim, verbatim);
}

// --- filters ---

namespace {

// The subject is quoted once up front; texts that name no subject ignore it. The empty return
// after the switch serves any value the switch does not name.
QString faultText(FilterFault fault, const QString& subject) {
    const QString s = quoted(subject);
    switch (fault) {
        case FilterFault::UnbalancedClose:
            return QStringLiteral("پرانتز بسته‌ای بی پرانتز باز آمده است");
        case FilterFault::UnexpectedAfterCondition:
            return QStringLiteral("%1 پس از یک شرط کامل آمده است").arg(s);
        case FilterFault::NestedTooDeep:
            return QStringLiteral("پرانتزها بیش از اندازه تو در تو هستند");
        case FilterFault::NeverClosed:
            return QStringLiteral("پرانتز بازی بسته نشده است");
        case FilterFault::ExpectedCloseOrJoin:
            return QStringLiteral("به جای %1 پرانتز بسته یا and/or لازم است").arg(s);
        case FilterFault::UnknownColumn:
            return QStringLiteral("ستونی به نام %1 نیست").arg(s);
        case FilterFault::MissingCondition:
            return QStringLiteral("شرطی نوشته نشده است");
        case FilterFault::ExpectedColumn:
            return QStringLiteral("به جای %1 نام ستون لازم است").arg(s);
        case FilterFault::MissingOperator:
            return QStringLiteral("پس از ستون %1 نشانه سنجش (مانند =) نیامده است").arg(s);
        case FilterFault::NullNeedsEquality:
            return QStringLiteral("null تنها با = یا <> سنجیده می‌شود");
        case FilterFault::NotAValue:
            return QStringLiteral("%1 مقدار نیست: متن باید میان دو آپوستروف (') باشد").arg(s);
        case FilterFault::MissingValue:
            return QStringLiteral("پس از %1 مقداری نیامده است").arg(s);
        case FilterFault::LikeNeedsText:
            return QStringLiteral("like تنها برای ستون متنی است و %1 متنی نیست").arg(s);
        case FilterFault::LikeNeedsPattern:
            return QStringLiteral(
                       "like الگویی میان دو آپوستروف می‌خواهد، نه %1")
                .arg(s);
        case FilterFault::NotANumber:
            return QStringLiteral("%1 عدد نیست، و این ستون عدد می‌گیرد").arg(s);
        case FilterFault::NotADate:
            return QStringLiteral("%1 تاریخ نیست، و این ستون تاریخ می‌گیرد")
                .arg(s);
        case FilterFault::DateAgainstText:
            return QStringLiteral("تاریخ با ستون متنی %1 سنجیده نمی‌شود").arg(s);
        case FilterFault::UnclosedQuote:
            return QStringLiteral("آپوستروفی (') باز شده و بسته نشده است");
        case FilterFault::UnclosedBracket:
            return QStringLiteral("کروشه‌ای ([) باز شده و بسته نشده است");
        case FilterFault::UnclosedDate:
            return QStringLiteral("نشانه # تاریخی بسته نشده است");
        case FilterFault::EmptyColumnName:
            return QStringLiteral("میان دو کروشه نام ستونی نیست");
        case FilterFault::EmptyDate:
            return QStringLiteral("میان دو نشانه # تاریخی نیست");
        case FilterFault::InvalidNumber:
            return QStringLiteral("%1 عدد درستی نیست").arg(s);
        case FilterFault::UnexpectedCharacter:
            return QStringLiteral("نویسه %1 اینجا پذیرفته نیست").arg(s);
    }
    return {};
}

}  // namespace

DataError filterFault(FilterFault fault, const QString& subject, qsizetype pos, const QString& text,
                      const QString& developerWhat) {
    // A long text is quoted by its start only: the position says where the fault is, and an error box
    // holding a whole pasted page helps nobody.
    constexpr qsizetype kQuoted = 200;
    // A text of 250 characters is shown as its first 200 followed by "...", while one of exactly
    // 200 is shown whole.
    const QString shown = text.size() <= kQuoted ? text : text.left(kQuoted) + QStringLiteral("...");
    QString subjectShown = subject;
    // For these three faults the subject is a quoted value, so its surrounding apostrophes are
    // stripped before quoted() adds guillemets: "'abc'" is shown as «abc». A lone apostrophe is
    // shorter than two characters and stays as it is.
    if (fault == FilterFault::NotANumber || fault == FilterFault::NotADate ||
        fault == FilterFault::NotAValue) {
        if (subjectShown.size() >= 2 && subjectShown.startsWith(u'\'') && subjectShown.endsWith(u'\''))
            subjectShown = subjectShown.mid(1, subjectShown.size() - 2);
    }
    // The filter text is isolated left to right, so that its operators and apostrophes keep their order.
    const QString isolated = QStringLiteral("\u2066") + shown + QStringLiteral("\u2069");
    // pos counts from zero and is shown counting from one, so a fault at the first character reads
    // as character 1 in Persian digits.
    const QString persian =
        QStringLiteral(
            "جستجو انجام نشد: %1 (نویسه %2 از %3). آنچه را در جعبه جستجو نوشته‌اید درست کنید.")
            .arg(faultText(fault, subjectShown), persianNumber(pos + 1), quoted(isolated));
    // The detail uses the shortened text without the isolating marks and takes the caller's own
    // English description of the fault.
    return make(
        persian,
        QStringLiteral("Filter: %1 at position %2 in \"%3\"").arg(developerWhat).arg(pos + 1).arg(shown));
}

// The limit appears in Persian digits for the user, and the detail gives both the actual length
// and the limit.
DataError filterTooLong(qsizetype length, qsizetype limit) {
    return make(
        QStringLiteral(
            "متن جستجو بیش از %1 نویسه است. متن کوتاه‌تری بنویسید.")
            .arg(persianNumber(limit)),
        QStringLiteral("Filter: the text is %1 characters long, more than the %2 a filter may have")
            .arg(length)
            .arg(limit));
}

// The typed value is quoted in both texts, so the user can see which search value held the
// apostrophe.
DataError searchValueWithApostrophe(const QString& typed) {
    return make(
        QStringLiteral("آپوستروف (') در متن جستجوی %1 پذیرفته نیست. آن را از متن بردارید.")
            .arg(quoted(typed)),
        QStringLiteral("Filter: the value \"%1\" holds an apostrophe, which cannot stand inside a quoted "
                       "value")
            .arg(typed));
}

// Takes no arguments, since nothing was typed where the number belonged.
DataError searchNumberMissing() {
    return make(QStringLiteral("عددی برای جستجو نوشته نشده است. در جعبه جستجو یک عدد بنویسید."),
                QStringLiteral("Filter: a number is missing where a value was to be typed"));
}

// Unlike notANumber, it names the search box and no column, because the value came from the search
// box.
DataError searchNotANumber(const QString& typed) {
    return make(QStringLiteral("مقدار %1 عدد نیست. در جعبه جستجو فقط عدد بنویسید.").arg(quoted(typed)),
                QStringLiteral("Filter: \"%1\" is not a number").arg(typed));
}

// The caption is looked up with an empty table, so the message always uses the default caption of
// the cod column.
DataError codeNotWhole(const QString& typed) {
    return make(QStringLiteral("مقدار %1 عدد درستی نیست. در جعبه %2 فقط رقم بنویسید.")
                    .arg(quoted(typed), quoted(columnCaption({}, QStringLiteral("cod")))),
                QStringLiteral("'%1' is not a valid integer value").arg(typed));
}

// --- settings ---

namespace {

// The shared opening of the connection-settings texts. Each builder continues it with a colon and
// its own clause, except connectionStringMalformed, which adds the nearby text in parentheses.
const QString kSettingsWrong = QStringLiteral("تنظیمات اتصال به پایگاه داده درست نیست");

}  // namespace

// The unknown provider's name is quoted in the user text and kept verbatim in the detail.
DataError providerUnknown(const QString& provider) {
    return make(
        kSettingsWrong + QStringLiteral(": نوع پایگاه داده %1 شناخته نیست. ").arg(quoted(provider)) +
            kAskAdministrator,
        QStringLiteral("Provider cannot be found. It may not be properly installed: \"%1\"").arg(provider));
}

DataError connectionStringEmpty() {
    // The detail says that no data source was named, since the string gave nothing to read.
    return make(kSettingsWrong + QStringLiteral(": نشانی پایگاه داده در آن نیامده است. ") + kAskAdministrator,
                QStringLiteral("The connection string is empty: no data source was named"));
}

DataError connectionStringMalformed(const QString& near) {
    // The piece of text near the fault is quoted in both texts, so it can be found in the
    // settings.
    return make(kSettingsWrong + QStringLiteral(" (نزدیک %1). ").arg(quoted(near)) + kAskAdministrator,
                QStringLiteral("Format of the connection string is not valid near \"%1\"").arg(near));
}

DataError connectionStringWithoutProvider() {
    return make(kSettingsWrong + QStringLiteral(": نوع پایگاه داده در آن نیامده است. ") + kAskAdministrator,
                QStringLiteral("The connection string names no provider"));
}

// The largest allowed value is shown in Persian digits to the user and in Western digits in the
// detail; the smallest allowed value is 1 in both.
DataError connectTimeoutInvalid(const QString& value, int longest) {
    return make(kSettingsWrong +
                    QStringLiteral(": زمان انتظار اتصال %1 باید عددی درست از ۱ تا %2 ثانیه باشد. ")
                        .arg(quoted(value), persianNumber(longest)) +
                    kAskAdministrator,
                QStringLiteral("The connect timeout \"%1\" is not a whole number of seconds from 1 to %2")
                    .arg(value)
                    .arg(longest));
}

// Only the detail names the driver; the user is told that the connection part for this engine is
// not installed.
DataError driverMissing(const QString& driver) {
    return make(QStringLiteral("بخش اتصال این نوع پایگاه داده روی این رایانه نصب نیست. ") + kAskAdministrator,
                QStringLiteral("The database driver %1 is not installed").arg(driver));
}

DataError databaseFileMissing(const QString& path) {
    // The path is quoted for the user and appears in the detail with the reason that the file does
    // not exist.
    return make(QStringLiteral("پرونده پایگاه داده %1 پیدا نشد. ").arg(quoted(path)) + kAskAdministrator,
                QStringLiteral("Cannot open database \"%1\": the file does not exist").arg(path));
}

DataError siteUnrecognised() {
    // The user text names the id.txt file as where the site is recognised; the detail is fixed
    // English.
    return make(QStringLiteral("این محل کار (پرونده id.txt) شناخته نیست و تنظیمات اتصالی ندارد. ") +
                    kAskAdministrator,
                QStringLiteral("An unrecognised site has no connection settings"));
}

// In this and the following settings builders, the detail is the wording passed in by the caller,
// so what it says is decided where the fault was found.
DataError settingsFileMalformed(const QString& file, const QString& developerWording) {
    return make(
        QStringLiteral("پرونده تنظیمات %1 درست نوشته نشده است. ").arg(quoted(file)) + kAskAdministrator,
        developerWording);
}

DataError settingsFileWithoutProvider(const QString& file, const QString& section) {
    // The section name stands inside square brackets in the user text, as it is written in the
    // settings file, beside the quoted file name.
    return make(
        QStringLiteral("در بخش [%1] پرونده تنظیمات %2 نوع پایگاه داده نیامده است. ")
                .arg(section, quoted(file)) +
            kAskAdministrator,
        QStringLiteral("The settings file \"%1\" names no provider in its [%2] section").arg(file, section));
}

DataError settingsTimeoutInvalid(const QString& file, const QString& developerWording) {
    return make(QStringLiteral("زمان انتظار اتصال در پرونده تنظیمات %1 عددی درست نیست. ").arg(quoted(file)) +
                    kAskAdministrator,
                developerWording);
}

DataError contractsCatalogMissing(const QString& developerWording) {
    return make(
        QStringLiteral("تنظیمات پایگاه داده قراردادها در پرونده تنظیمات نیامده است. ") + kAskAdministrator,
        developerWording);
}

DataError settingsRowMissing(const QString& developerWording) {
    return make(
        QStringLiteral("ردیف تنظیمات برنامه (جدول masolin) در پایگاه داده نیست. ") + kAskAdministrator,
        developerWording);
}

// --- pictures, letters, messages ---

DataError pictureUnreadable(const QString& path) {
    // The path is quoted, and the user is asked to choose another JPG or BMP file.
    return make(
        QStringLiteral("تصویر %1 خوانده نشد. پرونده تصویری دیگری (JPG یا BMP) برگزینید.").arg(quoted(path)),
        QStringLiteral("Cannot load picture \"%1\"").arg(path));
}

DataError storedPictureDamaged(const QString& developerWording) {
    // The Persian text asks for the picture to be scanned and saved again; the detail comes from
    // the caller.
    return make(
        QStringLiteral(
            "تصویری که برای این نامه ثبت شده خراب است و نشان داده نمی‌شود. تصویر را دوباره "
            "اسکن و ثبت کنید."),
        developerWording);
}

DataError letterUnreadable(const QString& developerWording) {
    // The text says the letter was saved but could not be read back, and asks the user to close
    // and reopen the window.
    return make(QStringLiteral("نامه ثبت شد اما دوباره خوانده نشد. پنجره را ببندید و دوباره باز کنید."),
                developerWording);
}

DataError messageGone(const QString& developerWording) {
    // The text suggests that the message may have been deleted from another station.
    return make(
        QStringLiteral(
            "این پیام دیگر در فهرست پیام‌ها نیست؛ شاید از ایستگاه دیگری پاک شده باشد."),
        developerWording);
}

QString internalErrorText() {
    // Kept on its own so that the same general text can be shown without building a DataError.
    return QStringLiteral("خطای داخلی برنامه رخ داد و کار انجام نشد. متن جزئیات را به پشتیبان برنامه بدهید.");
}

DataError internal(const QString& developerWording) {
    // Every internal error shows the user this one text; only the caller's English detail tells
    // such errors apart.
    return make(internalErrorText(), developerWording);
}

}  // namespace dabir::errors
