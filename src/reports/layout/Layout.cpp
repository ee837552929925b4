/*
 * Turns a report template and its named sources into a Document of positioned page items.
 * LayoutRun walks the data band's rows, placing bands top to bottom and starting a new page when a
 * band no longer fits. While it does so it keeps running sums per report, per page and per group,
 * and tracks which row each source reads. The text of each piece is built from fixed text,
 * counters, dialog values, columns or signed arithmetic over them. The formatting helpers turn
 * these into text. layOut makes a first, counting pass whenever some piece prints the total page
 * count.
 */
#include "reports/layout/Layout.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QtMath>

namespace dabir::reports {

namespace {

// Both an invalid QVariant and a null one count as NULL.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A stored value as a number: numbers as they are, text ("1000000", " 12.5 ") read as a number, anything
// else as nothing.
std::optional<double> numberOf(const QVariant& v) {
    if (isNull(v))
        return std::nullopt;
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::QString)
        d = v.toString().trimmed().toDouble(&ok);
    else
        d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// Inserts the separator every three digits from the right: for 1234567, digits has 7 characters,
// so the separator goes before i=1 and i=4, giving "1,234,567" with ','.
QString grouped(qint64 value, QChar separator) {
    const QString digits = QString::number(value < 0 ? -value : value);
    QString out;
    // Room for the digits, a separator per three of them and one spare.
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.append(separator);
        out.append(digits.at(i));
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

// Up to `decimals` places, no added zeros; "12.50" becomes "12.5", "12.00" becomes "12".
QString trimmedDecimals(double d, int decimals) {
    QString text = QString::number(d, 'f', decimals);
    // Zeros are stripped only after a decimal point, so "100" stays "100".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString numberText(double d, NumberFormat format, const NumberMarks& marks) {
    switch (format) {
        case NumberFormat::Grouped: {
            // Rounds to a whole number first: 1234.6 prints "1,235" with ','. A value rounding to
            // 0 prints nothing.
            const qint64 whole = qRound64(d);
            return whole == 0 ? QString() : grouped(whole, marks.group);
        }
        case NumberFormat::UpToTwoDecimals: {
            // Anything that rounds to 0.00 prints nothing: 0.004 gives qRound64(0.4) = 0.
            if (qRound64(d * 100) == 0)
                return {};
            QString text = trimmedDecimals(d, 2);
            // "##.##" has no required digit before the point: 0.5 prints ".5".
            if (text.startsWith(QLatin1String("0.")))
                text.remove(0, 1);
            else if (text.startsWith(QLatin1String("-0.")))
                text.remove(1, 1);
            // A negative fraction keeps its sign: -0.5 becomes "-.5".
            return text.replace(QLatin1Char('.'), marks.decimal);
        }
        case NumberFormat::Plain:
        case NumberFormat::AsStored:
        case NumberFormat::Time:
            break;
    }
    // The other formats print whole values without a point, so 12.0 gives "12". Values that are
    // not whole get up to six places, so 0.1234567 gives "0.123457".
    if (d == std::floor(d) && std::abs(d) < 9e15)
        return QString::number(static_cast<qint64>(d));
    return trimmedDecimals(d, 6).replace(QLatin1Char('.'), marks.decimal);
}

// A number in ASCII digits with the marks of the page's digits, a negative one kept together left to right.
QString formatNumber(double d, NumberFormat format, const NumberMarks& marks) {
    return signedNumber(numberText(d, format, marks));
}

QString formatTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    const QString text = v.toString().trimmed();
    // The patterns are tried in this order, so "8:5:3" gives "08:05:03" and "8:5" gives
    // "08:05:00". Text that matches none and is not ISO date-time is printed as it stands.
    for (const char* pattern : {"h:m:s", "h:m", "hh:mm:ss.zzz"}) {
        const QTime t = QTime::fromString(text, QLatin1String(pattern));
        if (t.isValid())
            return t.toString(QStringLiteral("hh:mm:ss"));
    }
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid())
        return dt.time().toString(QStringLiteral("hh:mm:ss"));
    return text;
}

// A value in ASCII digits with the marks of the page's digits.
QString formatRaw(const QVariant& value, NumberFormat format, const NumberMarks& marks) {
    // NULL prints empty in every format.
    if (isNull(value))
        return {};
    switch (format) {
        case NumberFormat::AsStored:
            return value.toString();
        case NumberFormat::Time:
            return formatTime(value);
        case NumberFormat::Plain:
        case NumberFormat::Grouped:
        case NumberFormat::UpToTwoDecimals:
            break;
    }
    const std::optional<double> d = numberOf(value);
    // A value that cannot be read as a number prints its own text, unformatted.
    if (!d)
        return value.toString();
    return formatNumber(*d, format, marks);
}

// Stands in for any source name missing from Sources: it has no rows and reads only NULL, so a
// template that names an absent source still lays out.
class EmptySource : public DataSource {
public:
    int rowCount() const override { return 0; }
    int currentRow() const override { return -1; }
    QVariant value(int, const QString&) const override { return {}; }
    QString text(int, const QString&) const override { return {}; }
};

// One run of the layout over the template; the page count of an earlier run fills "total pages".
class LayoutRun {
public:
    // totalPages is 0 on the counting pass and the first pass's page count on the printing pass.
    LayoutRun(const Template& report, const Sources& sources, const LayoutContext& context, int totalPages)
        : report_(report),
          sources_(sources),
          context_(context),
          marks_(numberMarks(context.digits, context.groupSeparator)),
          totalPages_(totalPages) {
        area_ = report.page.printableMillimetres();
        // For each kind, the last band of that kind in the template is kept, except Data, where
        // the first one wins.
        for (const Band& band : report.bands) {
            switch (band.kind) {
                case BandKind::ReportTitle:
                    title_ = &band;
                    break;
                case BandKind::PageHeader:
                    pageHeader_ = &band;
                    break;
                case BandKind::ColumnFooter:
                    columnFooter_ = &band;
                    break;
                case BandKind::Header:
                    header_ = &band;
                    break;
                case BandKind::Data:
                    if (!data_)
                        data_ = &band;
                    break;
                case BandKind::GroupHeader:
                    groupHeader_ = &band;
                    break;
                case BandKind::GroupFooter:
                    groupFooter_ = &band;
                    break;
                case BandKind::Summary:
                    summary_ = &band;
                    break;
            }
        }
        if (data_)
            dataSource_ = &source(data_->source);
        // Only SUM terms over the data band's own source are collected; sumOf returns nothing for
        // SUMs over any other source.
        for (const Band& band : report.bands)
            for (const ReportObject& object : band.objects)
                if (object.kind == ReportObject::Kind::Text)
                    for (const Piece& piece : object.text.pieces)
                        for (const Term& term : piece.terms)
                            if (term.kind == Term::Kind::Sum && data_ && term.source == data_->source)
                                sumKeys_.insert({term.source, term.column});
    }

    Document run() {
        doc_.title = report_.title;
        doc_.paper = report_.page.paperMillimetres();
        doc_.size = report_.page.size;
        doc_.orientation = report_.page.orientation;
        doc_.preview = report_.preview;

        // With a page source, the whole body is laid out once per row of that source into one
        // document, and page numbers keep counting across the repeats.
        if (report_.page.source.isEmpty()) {
            runOnce();
        } else {
            const DataSource& pages = source(report_.page.source);
            for (int row = 0; row < pages.rowCount(); ++row) {
                pageSourceRow_ = row;
                runOnce();
            }
        }
        return std::move(doc_);
    }

private:
    void runOnce() {
        // The first page's title and header read the data band's first row, as later pages read the row
        // that opens them.
        const int rows = dataSource_ ? dataSource_->rowCount() : 0;
        // A data source with no rows leaves dataRow_ at -1, so column values read NULL.
        dataRow_ = rows > 0 ? 0 : -1;
        startPage(true);
        rowNumber_ = 0;
        // Report sums restart for each page-source row; page and group sums are cleared in
        // startPage and at each group change.
        clear(reportSums_);
        if (header_)
            place(*header_);
        QString group;
        for (int row = 0; row < rows; ++row) {
            if (groupHeader_ || groupFooter_) {
                const QString value = groupValue(row);
                // Groups change whenever the group column's text differs from the previous row's.
                // For rows A, A, B, at row 2 the footer prints with dataRow_ 1 (A's last row),
                // then the header prints with row 2.
                if (row == 0 || value != group) {
                    if (row > 0 && groupFooter_) {
                        dataRow_ = row - 1;
                        place(*groupFooter_);
                    }
                    dataRow_ = row;
                    // Cleared before the group header is placed, so a SUM in the header reads 0.
                    clear(groupSums_);
                    group = value;
                    if (groupHeader_)
                        place(*groupHeader_);
                }
            }
            dataRow_ = row;
            ++rowNumber_;
            // data_ is set whenever rows > 0, because dataSource_ exists only when there is a data
            // band.
            const bool fits = fitsOnPage(data_->height);
            if (!fits)
                startPage(false);
            // Accumulating after a page break counts this row in the new page's sums. Accumulating
            // before put lets the data band show a running total that includes this row.
            accumulate(row);
            put(*data_);
        }
        // The closing group footer and the summary read the last row.
        dataRow_ = rows > 0 ? rows - 1 : -1;
        if (rows > 0 && groupFooter_)
            place(*groupFooter_);
        if (summary_)
            place(*summary_);
        finishPage();
    }

    // When both group bands exist, the group header's column decides.
    QString groupValue(int row) const {
        const Band& band = groupHeader_ ? *groupHeader_ : *groupFooter_;
        return dataSource_->text(row, band.groupColumn);
    }

    const DataSource& source(const QString& name) const {
        static const EmptySource empty;
        const DataSource* s = sources_.value(name, nullptr);
        return s ? *s : empty;
    }

    // The data source reads the row being printed, the page source its current repeat, and every
    // other source its own current row.
    int rowOf(const QString& name) const {
        if (data_ && name == data_->source)
            return dataRow_;
        if (!report_.page.source.isEmpty() && name == report_.page.source)
            return pageSourceRow_;
        return source(name).currentRow();
    }

    // The column footer's height is kept free at the bottom of each page.
    double bottomLimit() const { return area_.bottom() - (columnFooter_ ? columnFooter_->height : 0); }

    // A fresh page accepts any band; the 1e-6 tolerance absorbs floating-point rounding when a
    // band ends exactly at the limit.
    bool fitsOnPage(double height) const { return pageFresh_ || y_ + height <= bottomLimit() + 1e-6; }

    void startPage(bool reportStart) {
        // At report start the previous page-source repeat has already finished its last page in
        // runOnce.
        if (!doc_.pages.isEmpty() && !reportStart)
            finishPage();
        doc_.pages.append(Page{});
        // The page number is the document's page count, so it continues across page-source
        // repeats.
        pageNumber_ = static_cast<int>(doc_.pages.size());
        y_ = area_.top();
        clear(pageSums_);
        // The title goes only on the first page of each repeat; the page header goes on every
        // page.
        if (reportStart && title_)
            put(*title_);
        if (pageHeader_)
            put(*pageHeader_);
        // Nothing of the body stands on the page yet: the next band goes here even when it is taller than
        // what remains, rather than breaking page after page.
        pageFresh_ = true;
    }

    void finishPage() {
        // pageFinished_ makes this run at most once per page, so a page never gets two column
        // footers.
        if (doc_.pages.isEmpty() || pageFinished_ == static_cast<int>(doc_.pages.size()))
            return;
        if (columnFooter_) {
            // The column footer is pinned to the bottom limit, whatever height the body reached.
            y_ = bottomLimit();
            put(*columnFooter_);
        }
        pageFinished_ = static_cast<int>(doc_.pages.size());
    }

    // A band that needs a page break moves to the next page first.
    void place(const Band& band) {
        if (!fitsOnPage(band.height))
            startPage(false);
        put(band);
    }

    using Sums = QHash<QPair<QString, QString>, double>;

    static void clear(Sums& sums) {
        // Values are zeroed and keys kept, so sums read 0 rather than missing.
        for (auto it = sums.begin(); it != sums.end(); ++it) it.value() = 0;
    }

    // Adds the data row's values to every sum the template takes.
    void accumulate(int row) {
        for (const auto& key : std::as_const(sumKeys_)) {
            // A NULL or non-numeric value adds 0 to all three scopes.
            const double d = numberOf(dataSource_->value(row, key.second)).value_or(0);
            reportSums_[key] += d;
            pageSums_[key] += d;
            groupSums_[key] += d;
        }
    }

    void put(const Band& band) {
        currentBand_ = &band;
        Page& page = doc_.pages.last();
        // Object positions are relative to the band; they are shifted to the printable area's left
        // edge and the current height.
        const QPointF origin(area_.left(), y_);
        for (const ReportObject& object : band.objects) {
            PageItem item;
            switch (object.kind) {
                case ReportObject::Kind::Text: {
                    const TextObject& t = object.text;
                    item.kind = PageItem::Kind::Text;
                    item.rect = t.rect.translated(origin);
                    // Digits are converted after the whole text is built, so numbers and counters
                    // come out in the page's digits.
                    item.text = printedDigits(textOf(t), context_.digits);
                    item.align = t.align;
                    item.rightToLeft = t.rightToLeft;
                    item.font = t.font;
                    item.wordWrap = t.wordWrap;
                    item.lineSpacing = t.lineSpacing;
                    item.frame = t.frame;
                    item.fill = t.fill;
                    break;
                }
                case ReportObject::Kind::Line:
                    item.kind = PageItem::Kind::Line;
                    item.line = object.line.line.translated(origin);
                    item.penWidth = object.line.width;
                    break;
                case ReportObject::Kind::Rect:
                    item.kind = PageItem::Kind::Rect;
                    item.rect = object.rect.rect.translated(origin);
                    item.fill = object.rect.fill;
                    item.frame = object.rect.frame;
                    item.radius = object.rect.radius;
                    item.frameColor = object.rect.frameColor;
                    break;
                case ReportObject::Kind::Picture: {
                    const PictureObject& p = object.picture;
                    item.kind = PageItem::Kind::Picture;
                    item.rect = p.rect.translated(origin);
                    item.keepAspect = p.keepAspect;
                    item.centre = p.centre;
                    // Bytes stored in the template take precedence over a source column; a NULL
                    // column leaves the picture empty.
                    if (!p.bytes.isEmpty()) {
                        item.picture = p.bytes;
                    } else if (!p.source.isEmpty()) {
                        const QVariant v = source(p.source).value(rowOf(p.source), p.column);
                        if (!isNull(v))
                            item.picture = v.toByteArray();
                    }
                    break;
                }
            }
            page.items.append(std::move(item));
        }
        // Bands advance by their fixed height only, so page breaks never depend on the printed
        // text.
        y_ += band.height;
        pageFresh_ = false;
    }

    QString textOf(const TextObject& object) const {
        QString out;
        for (const Piece& piece : object.pieces) out += textOf(piece);
        return out;
    }

    QString textOf(const Piece& piece) const {
        switch (piece.kind) {
            case Piece::Kind::Fixed:
                return piece.text;
            case Piece::Kind::PageNumber:
                return QString::number(pageNumber_);
            case Piece::Kind::TotalPages:
                return QString::number(totalPages_);
            case Piece::Kind::RowNumber:
                return QString::number(rowNumber_);
            case Piece::Kind::TimeNow:
                return context_.now.toString(QStringLiteral("hh:mm:ss"));
            case Piece::Kind::DialogField:
                return context_.dialog.value(piece.text);
            case Piece::Kind::Value:
                break;
        }
        // A lone column term prints as stored when the format is AsStored, and otherwise through
        // formatRaw.
        if (piece.terms.size() == 1 && piece.terms.first().kind == Term::Kind::Column) {
            const Term& term = piece.terms.first();
            const DataSource& s = source(term.source);
            const int row = rowOf(term.source);
            if (piece.format == NumberFormat::AsStored)
                return s.text(row, term.column);
            return formatRaw(s.value(row, term.column), piece.format, marks_);
        }
        // Terms that give no number are skipped. With column a = 10 (+1), column b NULL and
        // constant 5 (-1), the total is 5. If no term gives a number, the piece prints empty.
        bool any = false;
        double total = 0;
        for (const Term& term : piece.terms) {
            std::optional<double> d;
            switch (term.kind) {
                case Term::Kind::Constant:
                    d = term.constant;
                    break;
                case Term::Kind::Column:
                    d = numberOf(source(term.source).value(rowOf(term.source), term.column));
                    break;
                case Term::Kind::Sum:
                    d = sumOf(term);
                    break;
            }
            if (d) {
                any = true;
                total += term.sign * *d;
            }
        }
        if (!any)
            return {};
        // A computed total has no stored text, so AsStored prints it as Plain.
        return formatNumber(
            total, piece.format == NumberFormat::AsStored ? NumberFormat::Plain : piece.format, marks_);
    }

    // A sum over the band's scope: the page in a column footer, the group in a group footer, the report
    // elsewhere (the rows printed so far).
    std::optional<double> sumOf(const Term& term) const {
        const QPair<QString, QString> key{term.source, term.column};
        if (!data_ || term.source != data_->source)
            return std::nullopt;
        // The data band and the headers read the report sum, which already includes the current
        // row because accumulate runs before put.
        const BandKind kind = currentBand_ ? currentBand_->kind : BandKind::Summary;
        const Sums& sums = kind == BandKind::ColumnFooter  ? pageSums_
                           : kind == BandKind::GroupFooter ? groupSums_
                                                           : reportSums_;
        return sums.value(key, 0);
    }

    const Template& report_;
    const Sources& sources_;
    const LayoutContext& context_;
    const NumberMarks marks_;
    const int totalPages_;
    QRectF area_;

    const Band* title_ = nullptr;
    const Band* pageHeader_ = nullptr;
    const Band* columnFooter_ = nullptr;
    const Band* header_ = nullptr;
    const Band* data_ = nullptr;
    const Band* groupHeader_ = nullptr;
    const Band* groupFooter_ = nullptr;
    const Band* summary_ = nullptr;
    const DataSource* dataSource_ = nullptr;
    const Band* currentBand_ = nullptr;

    Document doc_;
    double y_ = 0;
    bool pageFresh_ = true;
    int pageNumber_ = 0;
    // The page count at the last finishPage, used to skip finishing the same page twice.
    int pageFinished_ = 0;
    // -1 while no data row is current.
    int dataRow_ = -1;
    int pageSourceRow_ = -1;
    int rowNumber_ = 0;

    QSet<QPair<QString, QString>> sumKeys_;  // the data band's columns that some SUM adds up
    Sums reportSums_;
    Sums pageSums_;
    Sums groupSums_;
};

}  // namespace

// Formats one value the same way a template piece would, then converts it to the requested digits.
QString formatValue(const QVariant& value, NumberFormat format, Digits digits, QChar latinGroupSeparator) {
    return printedDigits(formatRaw(value, format, numberMarks(digits, latinGroupSeparator)), digits);
}

Document layOut(const Template& report, const Sources& sources, const LayoutContext& context) {
    // Two passes: the first counts the pages that "total pages" prints.
    int total = 0;
    bool needsTotal = false;
    for (const Band& band : report.bands)
        for (const ReportObject& object : band.objects)
            if (object.kind == ReportObject::Kind::Text)
                for (const Piece& piece : object.text.pieces)
                    needsTotal = needsTotal || piece.kind == Piece::Kind::TotalPages;
    // The counting pass gives the same page breaks because put advances by band heights alone, not
    // by text. If it yields 3 pages, the second pass prints "3".
    if (needsTotal)
        total = LayoutRun(report, sources, context, 0).run().pageCount();
    return LayoutRun(report, sources, context, total).run();
}

}  // namespace dabir::reports
