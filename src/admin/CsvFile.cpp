#include "CsvFile.h"

#include "data/DataError.h"

#include <QFile>
#include <QStringDecoder>

namespace dabir::admin {

namespace {

// Walks the text once, one character at a time, keeping the field and record being read.
class CsvParser {
public:
    explicit CsvParser(const QString& text) : text_(text) {}

    QList<CsvRecord> records()
    {
        for (qsizetype i = 0; i < text_.size(); ++i) {
            const QChar c = text_.at(i);
            const bool crlf = c == QLatin1Char('\r') && i + 1 < text_.size() && text_.at(i + 1) == QLatin1Char('\n');
            if (inQuotes_) {
                if (c == QLatin1Char('"')) {
                    if (i + 1 < text_.size() && text_.at(i + 1) == QLatin1Char('"')) {
                        field_ += c;
                        ++i;
                    } else {
                        inQuotes_ = false;
                        closed_ = true;
                    }
                } else {
                    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !crlf))
                        ++line_;
                    field_ += c;
                }
            } else if (c == QLatin1Char(',')) {
                endField();
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                if (crlf)
                    ++i;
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
                    throw DataError(QStringLiteral("line %1: text after the closing quote of a field").arg(line_));
                field_ += c;
            }
        }
        if (inQuotes_)
            throw DataError(QStringLiteral("line %1: a quoted field is not closed before the end of the file")
                                .arg(recordLine_));
        endRecord();
        return records_;
    }

private:
    void endField()
    {
        current_.append(field_);
        field_.clear();
        quoted_ = false;
        closed_ = false;
    }
    void endRecord()
    {
        const bool emptyLine = current_.isEmpty() && field_.isEmpty() && !quoted_;
        endField();
        if (!emptyLine)
            records_.append({recordLine_, current_});
        current_.clear();
    }

    const QString& text_;
    QList<CsvRecord> records_;
    QStringList current_;
    QString field_;
    int line_ = 1;
    int recordLine_ = 1;
    bool inQuotes_ = false;  // inside a quoted field
    bool quoted_ = false;    // the current field started with a quote
    bool closed_ = false;    // the current field's closing quote has been read
};

}  // namespace

QList<CsvRecord> parseCsv(const QString& text)
{
    return CsvParser(text).records();
}

QString readCsvFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DataError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw DataError(QStringLiteral("The file \"%1\" is not UTF-8 text").arg(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

}  // namespace dabir::admin
