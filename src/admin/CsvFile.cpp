#include "CsvFile.h"

#include "data/DataError.h"

#include <QFile>
#include <QStringDecoder>

namespace dabir::admin {

namespace {

// Takes the text one character at a time, in as many pieces as it comes in, keeping the field and record
// being read; what a character means may depend on the next one (a doubled quote, CR LF), so such a
// character waits for it.
class CsvParser {
public:
    explicit CsvParser(const CsvLimits& limits) : limits_(limits) {}

    void take(QStringView text) {
        for (const QChar c : text) take(c);
    }

    QList<CsvRecord> finish() {
        if (quoteEnds_) {
            quoteEnds_ = false;
            inQuotes_ = false;
            closed_ = true;
        }
        if (inQuotes_)
            throw DataError(QStringLiteral("line %1: a quoted field is not closed before the end of the file")
                                .arg(recordLine_));
        endRecord();
        return std::move(records_);
    }

private:
    void take(QChar c) {
        if (c.isNull())
            throw DataError(
                QStringLiteral("line %1: the text holds a NUL character, which no column keeps").arg(line_));
        const bool afterCr = afterCr_;
        afterCr_ = c == QLatin1Char('\r');
        if (quoteEnds_) {
            quoteEnds_ = false;
            if (c == QLatin1Char('"')) {  // "" inside quotes: one quote
                append(c);
                return;
            }
            inQuotes_ = false;
            closed_ = true;
        }
        if (inQuotes_) {
            if (c == QLatin1Char('"')) {
                quoteEnds_ = true;
                return;
            }
            if (c == QLatin1Char('\r') || (c == QLatin1Char('\n') && !afterCr))
                ++line_;
            append(c);
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') && afterCr) {
            // the second half of a CR LF whose CR ended the record
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            endRecord();
            ++line_;
            recordLine_ = line_;
        } else if (c == QLatin1Char('"')) {
            if (closed_ || !field_.isEmpty())
                throw DataError(QStringLiteral("line %1: a double quote inside a field that does not start "
                                               "with one (write the field in quotes and the quote as \"\")")
                                    .arg(line_));
            inQuotes_ = true;
            quoted_ = true;
        } else {
            if (closed_)
                throw DataError(
                    QStringLiteral("line %1: text after the closing quote of a field").arg(line_));
            append(c);
        }
    }

    void append(QChar c) {
        field_ += c;
        if (field_.size() > limits_.longestField)
            throw DataError(QStringLiteral("line %1: a field is longer than %2 characters (it starts \"%3\")")
                                .arg(recordLine_)
                                .arg(limits_.longestField)
                                .arg(excerpt(field_)));
        if (++recordLength_ > limits_.longestRecord)
            throw DataError(QStringLiteral("line %1: the record is longer than %2 characters")
                                .arg(recordLine_)
                                .arg(limits_.longestRecord));
    }
    void endField() {
        current_.append(field_);
        field_.clear();
        quoted_ = false;
        closed_ = false;
    }
    void endRecord() {
        const bool emptyLine = current_.isEmpty() && field_.isEmpty() && !quoted_;
        endField();
        if (!emptyLine) {
            if (records_.size() >= limits_.mostRecords)
                throw DataError(
                    QStringLiteral("line %1: the file holds more than %2 records; load it in parts")
                        .arg(recordLine_)
                        .arg(limits_.mostRecords));
            records_.append({recordLine_, current_});
        }
        current_.clear();
        recordLength_ = 0;
    }

    const CsvLimits limits_;
    QList<CsvRecord> records_;
    QStringList current_;
    QString field_;
    qsizetype recordLength_ = 0;
    int line_ = 1;
    int recordLine_ = 1;
    bool inQuotes_ = false;   // inside a quoted field
    bool quoteEnds_ = false;  // a quote inside a quoted field, which ends it unless another follows
    bool quoted_ = false;     // the current field started with a quote
    bool closed_ = false;     // the current field's closing quote has been read
    bool afterCr_ = false;    // the character before was a CR
};

// How many bytes at the end of `bytes` begin a UTF-8 sequence that the next piece completes.
qsizetype unfinishedTail(const QByteArray& bytes) {
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for the lead
        const qsizetype length = (byte & 0xE0) == 0xC0   ? 2
                                 : (byte & 0xF0) == 0xE0 ? 3
                                 : (byte & 0xF8) == 0xF0 ? 4
                                                         : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

QString excerpt(const QString& text) {
    constexpr qsizetype kShown = 40;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("...");
}

QList<CsvRecord> parseCsv(const QString& text, const CsvLimits& limits) {
    CsvParser parser(limits);
    parser.take(text);
    return parser.finish();
}

QList<CsvRecord> readCsvFile(const QString& path, const CsvLimits& limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    CsvParser parser(limits);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArray carried;  // the start of a character cut by the end of the last piece
    qint64 total = 0;
    bool first = true;
    for (;;) {
        QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw DataError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
            break;
        }
        total += piece.size();
        if (total > limits.largestFile)
            throw DataError(QStringLiteral("The file \"%1\" is larger than %2 MB; load it in parts")
                                .arg(path)
                                .arg(limits.largestFile / (1024 * 1024)));
        piece.prepend(carried);
        const qsizetype tail = unfinishedTail(piece);
        carried = piece.right(tail);
        piece.chop(tail);
        QString text = decoder(piece);
        if (decoder.hasError())
            throw DataError(QStringLiteral("The file \"%1\" is not UTF-8 text").arg(path));
        if (first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        first = first && text.isEmpty();
        parser.take(text);
    }
    if (!carried.isEmpty())
        throw DataError(QStringLiteral("The file \"%1\" is not UTF-8 text").arg(path));
    return parser.finish();
}

}  // namespace dabir::admin
