#include "reports/templates/FinanceBlocks.h"

#include "reports/templates/Templates.h"

namespace dabir::reports::templates::finance {

Font letterFont(double pointSize) {
    return Font{QStringLiteral("Badr"), pointSize, true};
}

Font tableFont(double pointSize) {
    return Font{QStringLiteral("Nazanin"), pointSize, true};
}

Font balanceFont(double pointSize) {
    return Font{QStringLiteral("Mitra"), pointSize, true};
}

Piece rowsColumn(const QString& column, NumberFormat format) {
    return Piece::column(QLatin1String(kRows), column, format);
}

Piece settingsColumn(const QString& column, NumberFormat format) {
    return Piece::column(QLatin1String(kSettings), column, format);
}

Piece rowsSum(const QString& column) {
    return Piece::sum(QLatin1String(kRows), column, NumberFormat::Grouped);
}

namespace {

bool isFixed(const Piece& piece) {
    return piece.kind == Piece::Kind::Fixed;
}

bool bringsBlankBefore(const Piece& piece) {
    return isFixed(piece) &&
           (piece.text.startsWith(QLatin1Char(' ')) || piece.text.startsWith(QLatin1Char('\n')));
}

bool bringsBlankAfter(const Piece& piece) {
    return isFixed(piece) &&
           (piece.text.endsWith(QLatin1Char(' ')) || piece.text.endsWith(QLatin1Char('\n')));
}

}  // namespace

QVector<Piece> spaced(QVector<Piece> pieces) {
    QVector<Piece> out;
    out.reserve(pieces.size() * 2);
    for (Piece& piece : pieces) {
        if (!out.isEmpty() && !bringsBlankAfter(out.constLast()) && !bringsBlankBefore(piece))
            out.append(Piece::fixed(QStringLiteral(" ")));
        out.append(std::move(piece));
    }
    return out;
}

TextObject lineOf(const QRectF& rect, QVector<Piece> pieces, const Font& font, Align align) {
    return textAt(rect, spaced(std::move(pieces)), font, align);
}

QVector<Piece> twoLines(const QString& upper, const QString& lower) {
    return {Piece::fixed(upper), Piece::fixed(QStringLiteral("\n")), Piece::fixed(lower)};
}

TextObject colonLabel(const QString& label, const QRectF& rect, const Font& font) {
    TextObject caption = textAt(rect, {Piece::fixed(label)}, font, Align::Left);
    caption.rightToLeft = false;
    return caption;
}

QVector<ReportObject> letterhead(const FinanceLetterhead& letterhead, double width) {
    QVector<ReportObject> out;
    // An office without an emblem prints none: the picture reads no column.
    PictureObject emblem;
    emblem.rect = QRectF(width / 2 - 12, 0, 24, 18);
    emblem.bytes = letterhead.emblem;
    out.append(ReportObject::of(emblem));

    const Font titles = letterFont(13);
    out.append(
        ReportObject::of(textAt(QRectF(45, 19, width - 90, 8),
                                {Piece::fixed(letterhead.texts.parentBodyTitle)}, titles, Align::Center)));
    out.append(
        ReportObject::of(textAt(QRectF(45, 27, width - 90, 8),
                                {Piece::fixed(letterhead.texts.organisationTitle)}, titles, Align::Center)));

    const Font corner = letterFont(11);
    out += labelled(QStringLiteral(": تاريخ"), {Piece::dialogField(QStringLiteral("date"))},
                    QRectF(26, 2, 16, 7), QRectF(0, 2, 26, 7), corner);
    out += labelled(QStringLiteral(": شماره"), {Piece::dialogField(QStringLiteral("number"))},
                    QRectF(26, 10, 16, 7), QRectF(0, 10, 26, 7), corner);
    return out;
}

QVector<ReportObject> signature(const site::FinanceSiteTexts& texts, const QString& caption, double width,
                                double top, bool withRefundsOfficer) {
    const Font font = letterFont(12);
    const double half = width / 2;
    QVector<ReportObject> out;
    if (withRefundsOfficer) {
        out.append(ReportObject::of(
            textAt(QRectF(half, top, half, 8), {Piece::fixed(texts.refundsOfficer)}, font, Align::Center)));
        out.append(ReportObject::of(textAt(QRectF(half, top + 8, half, 8),
                                           {Piece::fixed(QStringLiteral("مسئول استردادي ها"))}, font,
                                           Align::Center)));
    }
    out.append(ReportObject::of(
        textAt(QRectF(0, top, half, 8), {Piece::fixed(texts.comptroller)}, font, Align::Center)));
    out.append(
        ReportObject::of(textAt(QRectF(0, top + 8, half, 8), {Piece::fixed(caption)}, font, Align::Center)));
    return out;
}

QVector<ReportObject> pageLine(double right, double top, bool withTotal, const Font& font) {
    QVector<Piece> value{Piece::pageNumber()};
    if (withTotal)
        value = spaced({Piece::pageNumber(), Piece::fixed(QStringLiteral("از")), Piece::totalPages()});
    const double labelWidth = 13;
    return labelled(QStringLiteral(": صفحه"), value, QRectF(right - labelWidth, top, labelWidth, 7),
                    QRectF(right - labelWidth - 24, top, 24, 7), font);
}

namespace {

DialogField edit(const char* name, const QString& label) {
    return {QLatin1String(name), label, DialogField::Kind::Edit};
}

DialogField monthList() {
    return {QStringLiteral("month"), QStringLiteral("ماه"), DialogField::Kind::MonthList};
}

}  // namespace

InputDialog townshipDialog() {
    InputDialog dialog;
    dialog.fields = {edit("date", QStringLiteral("تاريخ")), edit("number", QStringLiteral("شماره")),
                     monthList(), edit("year", QStringLiteral("سال")),
                     edit("remittance", QStringLiteral("شماره حواله"))};
    return dialog;
}

InputDialog treasuryDialog() {
    InputDialog dialog;
    dialog.caption = QStringLiteral("درخواست از خزانه");
    dialog.fields = {edit("number", QStringLiteral("شماره")), edit("date", QStringLiteral("تاريخ")),
                     monthList(), edit("year", QStringLiteral("سال"))};
    dialog.initialFocus = 0;
    return dialog;
}

InputDialog remittanceDialog() {
    InputDialog dialog;
    dialog.caption = QStringLiteral("حواله توسط بانك");
    dialog.fields = {edit("date", QStringLiteral("تاريخ")), edit("number", QStringLiteral("شماره ")),
                     edit("cheque", QStringLiteral("شماره چك"))};
    return dialog;
}

unsigned refundDetailsCommands() {
    return unsigned(Command::Print) | unsigned(Command::Open) | unsigned(Command::Save) |
           unsigned(Command::Export) | unsigned(Command::Zoom) | unsigned(Command::Find) |
           unsigned(Command::Outline) | unsigned(Command::PageSetup) | unsigned(Command::Tools) |
           unsigned(Command::EditPage) | unsigned(Command::Navigation) | unsigned(Command::QuickExport);
}

}  // namespace dabir::reports::templates::finance
