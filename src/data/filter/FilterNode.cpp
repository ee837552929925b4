/*
 * Evaluates a parsed filter: Node subclasses for AND/OR groups, null tests and number, text, date
 * and like comparisons, each able both to test an in-memory row and to append an equivalent
 * parameterised SQL condition. Each leaf's literal is fixed when the detail factories build it,
 * while the row's QVariant is converted at test time by numberOf, textOf and dateOf. Text
 * comparisons fold case per code point through foldedAt, and dates on both sides become integer
 * millisecond keys from dateTimeKey. translatable lets a caller decide whether a subtree can be
 * handed to the database; DateCompare always declines. The detail parsers turn literal or stored
 * text into numbers and date keys.
 */
#include "data/filter/FilterNode.h"

#include "data/filter/TextFold.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <limits>

namespace dabir::filter {

namespace {

// The case-folded code point at d[i], advancing i past it (one or two UTF-16 units); with `search`, folded
// as searches fold (TextFold.h).
inline char32_t foldedAt(const QChar* d, qsizetype n, qsizetype& i, bool search = false) {
    const char16_t u = d[i].unicode();
    ++i;
    // ASCII takes a fast path that only lowers A–Z; a surrogate without its partner is folded as a
    // single unit.
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char32_t(u + 32) : char32_t(u);
    char32_t cp = u;
    if (QChar::isHighSurrogate(u) && i < n && QChar::isLowSurrogate(d[i].unicode())) {
        cp = QChar::surrogateToUcs4(u, d[i].unicode());
        ++i;
    }
    return search ? foldedCodePoint(cp) : QChar::toCaseFolded(cp);
}

// An index past the end of the row reads as NULL, so a short row fails comparisons instead of
// throwing.
const QVariant& valueAt(const QVariantList& row, qsizetype index) {
    static const QVariant null;
    return index < row.size() ? row.at(index) : null;
}

// The row value as text, without a copy when it already is a QString; nullptr for NULL.
const QString* textOf(const QVariant& v, QString& scratch) {
    // The returned pointer may point into `scratch`, so the caller must keep `scratch` alive while
    // using it.
    if (v.isNull())
        return nullptr;
    if (v.typeId() == QMetaType::QString)
        return static_cast<const QString*>(v.constData());
    scratch = v.toString();
    return &scratch;
}

enum class NumberState { Null, Integral, Real };

NumberState numberOf(const QVariant& v, qint64& integral, double& real) {
    if (v.isNull())
        return NumberState::Null;
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            integral = v.toLongLong();
            return NumberState::Integral;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong u = v.toULongLong();
            if (u <= qulonglong(std::numeric_limits<qint64>::max())) {
                integral = qint64(u);
                return NumberState::Integral;
            }
            real = double(u);
            return NumberState::Real;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            real = v.toDouble();
            return NumberState::Real;
        case QMetaType::QString: {
            std::optional<qint64> whole;
            if (!detail::parseNumber(*static_cast<const QString*>(v.constData()), real, whole))
                return NumberState::Null;
            if (whole) {
                integral = *whole;
                return NumberState::Integral;
            }
            return NumberState::Real;
        }
        default: {
            bool ok = false;
            real = v.toDouble(&ok);
            return ok ? NumberState::Real : NumberState::Null;
        }
    }
}

// A time alone lands on 1899-12-30, the same zero date parseDateTimeKey uses, so stored times
// compare with time-only literals; invalid values and any other type give no key.
std::optional<qint64> dateOf(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::QDateTime: {
            const auto& dt = *static_cast<const QDateTime*>(v.constData());
            if (!dt.isValid())
                return std::nullopt;
            return detail::dateTimeKey(dt.date(), dt.time());
        }
        case QMetaType::QDate: {
            const auto& d = *static_cast<const QDate*>(v.constData());
            if (!d.isValid())
                return std::nullopt;
            return detail::dateTimeKey(d, QTime(0, 0));
        }
        case QMetaType::QTime: {
            const auto& t = *static_cast<const QTime*>(v.constData());
            if (!t.isValid())
                return std::nullopt;
            return detail::dateTimeKey(QDate(1899, 12, 30), t);
        }
        case QMetaType::QString:
            return detail::parseDateTimeKey(*static_cast<const QString*>(v.constData()));
        default:
            return std::nullopt;
    }
}

template <typename T>
int threeWay(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Like never holds here; like patterns are tested by LikeMatch instead.
bool holds(detail::CompareOp op, int cmp) {
    using detail::CompareOp;
    switch (op) {
        case CompareOp::Eq:
            return cmp == 0;
        case CompareOp::Ne:
            return cmp != 0;
        case CompareOp::Lt:
            return cmp < 0;
        case CompareOp::Gt:
            return cmp > 0;
        case CompareOp::Le:
            return cmp <= 0;
        case CompareOp::Ge:
            return cmp >= 0;
        case CompareOp::Like:
            return false;
    }
    return false;
}

// Every operator except like keeps the lexer's spelling, so Ne is written "<>".
QString sqlOp(detail::CompareOp op) {
    return op == detail::CompareOp::Like ? QStringLiteral("LIKE") : detail::opText(op);
}

class LogicNode final : public Node {
public:
    LogicNode(bool isAnd, std::vector<detail::NodePtr> children)
        : isAnd_(isAnd), children_(std::move(children)) {}

    // Stops at the first child that decides the result: a false child for AND, a true child for
    // OR; with no children AND gives true and OR gives false.
    bool matches(const QVariantList& row) const override {
        for (const auto& child : children_) {
            if (child->matches(row) != isAnd_)
                return !isAnd_;
        }
        return isAnd_;
    }

    // Compound children are parenthesised so precedence survives, e.g. `a AND (b OR c)`; leaves
    // are written bare.
    void appendSql(SqlWhere& out, const SqlStyle& style) const override {
        bool first = true;
        for (const auto& child : children_) {
            if (!first)
                out.text += isAnd_ ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            first = false;
            const bool wrap = child->isCompound();
            if (wrap)
                out.text += u'(';
            child->appendSql(out, style);
            if (wrap)
                out.text += u')';
        }
    }

    bool isCompound() const override { return true; }

    // A group goes to the engine only if every child can; one child that cannot keeps the whole
    // group in memory.
    bool translatable(const ColumnAccepted& ok) const override {
        for (const auto& child : children_)
            if (!child->translatable(ok))
                return false;
        return true;
    }

private:
    bool isAnd_;
    std::vector<detail::NodePtr> children_;
};

class Leaf : public Node {
public:
    Leaf(qsizetype index, const QString& column) : index_(index), column_(column) {}

    // The caller decides per column index whether the engine may evaluate this leaf.
    bool translatable(const ColumnAccepted& ok) const override { return ok(index_); }

protected:
    qsizetype index_;
    QString column_;
};

class NullTest final : public Leaf {
public:
    NullTest(qsizetype index, const QString& column, bool isNull) : Leaf(index, column), isNull_(isNull) {}

    // With `isNull_` false this is the IS NOT NULL test; a column past the end of the row counts
    // as NULL.
    bool matches(const QVariantList& row) const override { return valueAt(row, index_).isNull() == isNull_; }

    void appendSql(SqlWhere& out, const SqlStyle& style) const override {
        out.text +=
            style.quote(column_) + (isNull_ ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
    }

private:
    bool isNull_;
};

class NumberCompare final : public Leaf {
public:
    NumberCompare(qsizetype index, const QString& column, detail::CompareOp op, double value,
                  std::optional<qint64> integral)
        : Leaf(index, column), op_(op), value_(value), integral_(integral) {}

    // When both the row value and the literal are whole numbers they compare exactly as qint64;
    // any real on either side moves the comparison to double.
    bool matches(const QVariantList& row) const override {
        qint64 whole = 0;
        double real = 0;
        switch (numberOf(valueAt(row, index_), whole, real)) {
            case NumberState::Null:
                return false;
            case NumberState::Integral:
                if (integral_)
                    return holds(op_, threeWay(whole, *integral_));
                return holds(op_, threeWay(double(whole), value_));
            case NumberState::Real:
                return holds(op_, threeWay(real, value_));
        }
        return false;
    }

    void appendSql(SqlWhere& out, const SqlStyle& style) const override {
        out.text += style.quote(column_) + u' ' + sqlOp(op_) + QStringLiteral(" ?");
        // The bound value carries the literal's own kind: a qlonglong for a whole literal,
        // otherwise a double.
        out.binds.append(bound());
    }

    // Only `=` reports its column index and value; every other operator reports nothing.
    std::optional<NumberEquality> numberEquality() const override {
        if (op_ != detail::CompareOp::Eq)
            return std::nullopt;
        return NumberEquality{index_, bound()};
    }

private:
    QVariant bound() const { return integral_ ? QVariant(qlonglong(*integral_)) : QVariant(value_); }

    detail::CompareOp op_;
    double value_;
    std::optional<qint64> integral_;
};

class TextCompare final : public Leaf {
public:
    TextCompare(qsizetype index, const QString& column, detail::CompareOp op, const QString& value)
        : Leaf(index, column), op_(op), value_(value) {}

    // A NULL row value never matches, even for `<>`.
    bool matches(const QVariantList& row) const override {
        QString scratch;
        const QString* text = textOf(valueAt(row, index_), scratch);
        if (!text)
            return false;
        // Case folding maps each code point to one code point of the same UTF-16 length.
        if ((op_ == detail::CompareOp::Eq || op_ == detail::CompareOp::Ne) && text->size() != value_.size())
            return op_ == detail::CompareOp::Ne;
        return holds(op_, compareText(*text, value_));
    }

    void appendSql(SqlWhere& out, const SqlStyle& style) const override {
        // Equality with a text no letter case can change (digits, separators, Persian letters) is the plain
        // comparison: no cased character folds into one of these, and the column's own index serves it.
        const bool equality = op_ == detail::CompareOp::Eq || op_ == detail::CompareOp::Ne;
        // A text that toLower and toUpper leave unchanged, such as "1234", is compared plainly;
        // any other value makes both sides go through LOWER.
        if (equality && value_ == value_.toLower() && value_ == value_.toUpper()) {
            out.text += style.quote(column_) + u' ' + sqlOp(op_) + QStringLiteral(" ?");
            out.binds.append(value_);
            return;
        }
        out.text += QStringLiteral("LOWER(") + style.quote(column_) + QStringLiteral(") ") + sqlOp(op_) +
                    QStringLiteral(" LOWER(?)");
        // Ordering follows code points, as compareText does, whatever the database's own collation.
        if (op_ != detail::CompareOp::Eq && op_ != detail::CompareOp::Ne &&
            !style.orderingCollation.isEmpty())
            out.text += QStringLiteral(" COLLATE ") + style.orderingCollation;
        out.binds.append(value_);
    }

private:
    detail::CompareOp op_;
    QString value_;
};

class DateCompare final : public Leaf {
public:
    DateCompare(qsizetype index, const QString& column, detail::CompareOp op, qint64 key)
        : Leaf(index, column), op_(op), key_(key) {}

    // A NULL or unparseable row value never matches.
    bool matches(const QVariantList& row) const override {
        const auto key = dateOf(valueAt(row, index_));
        return key && holds(op_, threeWay(*key, key_));
    }

    // Engines keep date and time values in forms of their own (text on SQLite), so the comparison stays here.
    bool translatable(const ColumnAccepted&) const override { return false; }

    void appendSql(SqlWhere& out, const SqlStyle& style) const override {
        out.text += style.quote(column_) + u' ' + sqlOp(op_) + QStringLiteral(" ?");
        // The key is split back into a Julian day and milliseconds since midnight, e.g. 2451545 *
        // 86400000 + 3600000 binds 2000-01-01 01:00.
        constexpr qint64 msPerDay = 86400000;
        out.binds.append(QDateTime(QDate::fromJulianDay(key_ / msPerDay),
                                   QTime::fromMSecsSinceStartOfDay(int(key_ % msPerDay))));
    }

private:
    detail::CompareOp op_;
    qint64 key_;
};

// `*` and `%` match any run of characters (also none); every other character matches itself, folded as
// searches fold (TextFold.h). `_` and `?` are plain characters here.
class LikeMatch final : public Leaf {
public:
    // Builds two forms in one pass: `folded_`, a list of folded code points for the in-memory
    // glob, and `sql_`, the LIKE parameter. Runs of wildcards collapse into one, so "a**b" becomes
    // a, any, b and "a%b". Characters that LIKE treats specially (`_`, the escape itself, `[`) get
    // kEscape in front so they match literally, e.g. "a_b" becomes "a!_b".
    LikeMatch(qsizetype index, const QString& column, const QString& pattern) : Leaf(index, column) {
        const QChar* d = pattern.constData();
        const qsizetype n = pattern.size();
        for (qsizetype i = 0; i < n;) {
            if (d[i] == u'*' || d[i] == u'%') {
                ++i;
                if (folded_.empty() || folded_.back() != kAny) {
                    folded_.push_back(kAny);
                    sql_ += u'%';
                }
                continue;
            }
            if (d[i] == u'_' || d[i] == kEscape || d[i] == u'[')
                sql_ += kEscape;
            const qsizetype start = i;
            // foldedAt steps over a whole surrogate pair; the SQL form copies the original units
            // unfolded, leaving folding to style.fold.
            folded_.push_back(foldedAt(d, n, i, true));
            sql_ += pattern.mid(start, i - start);
        }
    }

    bool matches(const QVariantList& row) const override {
        QString scratch;
        const QString* text = textOf(valueAt(row, index_), scratch);
        return text && glob(*text);
    }

    // Both the column and the parameter are wrapped in style.fold so the engine folds both sides
    // as `folded_` was folded.
    void appendSql(SqlWhere& out, const SqlStyle& style) const override {
        out.text += style.fold(style.quote(column_)) + QStringLiteral(" LIKE ") +
                    style.fold(QStringLiteral("?")) + QStringLiteral(" ESCAPE '") + kEscape + u'\'';
        out.binds.append(sql_);
    }

private:
    // Beyond the Unicode range, so no folded character equals it.
    static constexpr char32_t kAny = 0xFFFFFFFF;
    // The pattern's escape: no backslash, which a PostgreSQL session may read as an escape in a quoted text,
    // so that the statement's values can be written into its text (one round trip) without doubt.
    static constexpr char16_t kEscape = u'!';

    // Matches greedily and remembers only the last wildcard; on a mismatch it returns there and
    // lets the wildcard absorb one more character. For "*ab" on "aab": the wildcard takes nothing,
    // "a" matches, "b" fails on the second "a"; the wildcard then takes the first "a", and "a","b"
    // match the rest.
    bool glob(const QString& s) const {
        const QChar* d = s.constData();
        const qsizetype n = s.size();
        const size_t m = folded_.size();
        size_t p = 0;
        qsizetype i = 0;
        size_t starP = m;  // none yet
        qsizetype starI = 0;
        while (i < n) {
            if (p < m && folded_[p] == kAny) {
                starP = p++;
                starI = i;
                continue;
            }
            if (p < m) {
                qsizetype next = i;
                if (foldedAt(d, n, next, true) == folded_[p]) {
                    ++p;
                    i = next;
                    continue;
                }
            }
            if (starP == m)
                return false;
            // Let the last wildcard swallow one more character and try again from there.
            p = starP + 1;
            foldedAt(d, n, starI, true);
            i = starI;
        }
        while (p < m && folded_[p] == kAny) ++p;
        return p == m;
    }

    std::vector<char32_t> folded_;
    QString sql_;
};

// Accepts one to `maxDigits` ASCII digits. It sets `ok` to false on failure but never back to
// true, so the callers start with true and check once after several calls.
int digitsValue(QStringView s, int maxDigits, bool& ok) {
    if (s.isEmpty() || s.size() > maxDigits) {
        ok = false;
        return 0;
    }
    int v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

std::optional<QDate> parseDate(QStringView s) {
    // The separator is "-" if one appears anywhere, else "/"; a four-digit first part means
    // year-month-day, and with "/" a four-digit last part means month/day/year, so "03/20/2024" is
    // 2024-03-20 and "20-03-2024" is rejected. QDate then rejects days such as February 30.
    const QChar sep = s.contains(u'-') ? u'-' : u'/';
    const auto parts = s.split(sep);
    if (parts.size() != 3)
        return std::nullopt;
    bool ok = true;
    int y = 0, m = 0, d = 0;
    if (parts[0].size() == 4) {
        y = digitsValue(parts[0], 4, ok);
        m = digitsValue(parts[1], 2, ok);
        d = digitsValue(parts[2], 2, ok);
    } else if (sep == u'/' && parts[2].size() == 4) {
        m = digitsValue(parts[0], 2, ok);
        d = digitsValue(parts[1], 2, ok);
        y = digitsValue(parts[2], 4, ok);
    } else {
        return std::nullopt;
    }
    const QDate date(y, m, d);
    if (!ok || !date.isValid())
        return std::nullopt;
    return date;
}

// A trailing Z is dropped without shifting the time. The fraction keeps at most three digits,
// scaled to milliseconds, so ".5" is 500 ms and ".12345" is 123 ms.
std::optional<QTime> parseTime(QStringView s) {
    if (s.endsWith(u'Z'))
        s.chop(1);
    int ms = 0;
    bool ok = true;
    if (const qsizetype dot = s.indexOf(u'.'); dot >= 0) {
        QStringView frac = s.mid(dot + 1).left(3);
        ms = digitsValue(frac, 3, ok);
        for (qsizetype k = frac.size(); k < 3; ++k) ms *= 10;
        s = s.left(dot);
    }
    // Hours and minutes are required and seconds optional; QTime rejects out-of-range parts such
    // as 24:00.
    const auto parts = s.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const int h = digitsValue(parts[0], 2, ok);
    const int m = digitsValue(parts[1], 2, ok);
    const int sec = parts.size() == 3 ? digitsValue(parts[2], 2, ok) : 0;
    const QTime time(h, m, sec, ms);
    if (!ok || !time.isValid())
        return std::nullopt;
    return time;
}

}  // namespace

// Identical units that are not surrogates are skipped without folding; otherwise code points are
// folded with QChar::toCaseFolded, not search folding, and compared by value, and a string that is
// a prefix of the other sorts first. "Abc" against "abd" gives -1: A and a fold alike, b matches,
// c is below d.
int compareText(const QString& a, const QString& b) {
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    const qsizetype na = a.size();
    const qsizetype nb = b.size();
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < na && j < nb) {
        if (pa[i] == pb[j] && !pa[i].isSurrogate()) {
            ++i;
            ++j;
            continue;
        }
        const char32_t ca = foldedAt(pa, na, i);
        const char32_t cb = foldedAt(pb, nb, j);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < na)
        return 1;
    return j < nb ? -1 : 0;
}

namespace detail {

NodePtr makeLogic(bool isAnd, std::vector<NodePtr> children) {
    return std::make_unique<LogicNode>(isAnd, std::move(children));
}

NodePtr makeNullTest(qsizetype index, const QString& column, bool isNull) {
    return std::make_unique<NullTest>(index, column, isNull);
}

NodePtr makeNumberCompare(qsizetype index, const QString& column, CompareOp op, double value,
                          std::optional<qint64> integral) {
    return std::make_unique<NumberCompare>(index, column, op, value, integral);
}

NodePtr makeTextCompare(qsizetype index, const QString& column, CompareOp op, const QString& value) {
    return std::make_unique<TextCompare>(index, column, op, value);
}

NodePtr makeDateCompare(qsizetype index, const QString& column, CompareOp op, qint64 key) {
    return std::make_unique<DateCompare>(index, column, op, key);
}

NodePtr makeLike(qsizetype index, const QString& column, const QString& pattern) {
    return std::make_unique<LikeMatch>(index, column, pattern);
}

qint64 dateTimeKey(const QDate& date, const QTime& time) {
    // For 2000-01-01 12:00 this is 2451545 * 86400000 + 43200000 = 211813531200000.
    return date.toJulianDay() * 86400000 + time.msecsSinceStartOfDay();
}

std::optional<qint64> parseDateTimeKey(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The first blank, or failing that the first "T", splits date from time; with no split a text
    // holding ":" is a time alone, otherwise a date alone at midnight.
    qsizetype split = text.indexOf(u' ');
    if (split < 0)
        split = text.indexOf(u'T');
    QStringView datePart = split < 0 ? text : text.left(split);
    QStringView timePart = split < 0 ? QStringView() : text.mid(split + 1).trimmed();
    if (split < 0 && datePart.contains(u':')) {
        timePart = datePart;
        datePart = QStringView();
    }
    // A missing date falls on the same zero date dateOf gives a QTime.
    QDate date(1899, 12, 30);
    if (!datePart.isEmpty()) {
        const auto d = parseDate(datePart);
        if (!d)
            return std::nullopt;
        date = *d;
    }
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        const auto t = parseTime(timePart);
        if (!t)
            return std::nullopt;
        time = *t;
    }
    return dateTimeKey(date, time);
}

bool parseNumber(QStringView text, double& value, std::optional<qint64>& integral) {
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        ++i;
        ++digits;
    }
    bool hasPoint = false;
    if (i < n && text[i] == u'.') {
        hasPoint = true;
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0 || i != n)
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    if (!ok)
        return false;
    // Cleared first so the caller never keeps a whole value from an earlier call.
    integral.reset();
    // A literal with a point is never whole, and one too big for qint64, such as
    // "99999999999999999999", is left as a double only.
    if (!hasPoint) {
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            integral = whole;
    }
    return true;
}

}  // namespace detail
}  // namespace dabir::filter
