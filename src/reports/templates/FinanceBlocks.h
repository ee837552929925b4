#pragma once

#include "reports/model/Template.h"
#include "reports/templates/Blocks.h"
#include "reports/templates/FinanceTemplates.h"

#include <QString>
#include <QVector>

// What the money templates share: their faces, the letterhead and signature of the letters to offices, the
// input dialogs of those letters, headings of two lines. Lengths in millimetres.
namespace dabir::reports::templates::finance {

// The faces: the letters read in Badr, their tables in Nazanin; the registers' own reports in Nazanin,
// the wide balance of registered rows in Mitra.
Font letterFont(double pointSize = 12);
Font tableFont(double pointSize = 10);
Font balanceFont(double pointSize = 9);

Piece rowsColumn(const QString& column, NumberFormat format = NumberFormat::AsStored);
Piece settingsColumn(const QString& column, NumberFormat format = NumberFormat::AsStored);
Piece rowsSum(const QString& column);

// Pieces of one line side by side: a blank goes between two pieces unless one of them brings its own.
QVector<Piece> spaced(QVector<Piece> pieces);
TextObject lineOf(const QRectF& rect, QVector<Piece> pieces, const Font& font, Align align = Align::Right);

// Two words one above the other inside one table heading.
QVector<Piece> twoLines(const QString& upper, const QString& lower);

// The emblem centred at the top, the parent body's and the organisation's titles centred below it, and at
// the top left the date and the number typed in the input dialog.
QVector<ReportObject> letterhead(const FinanceLetterhead& letterhead, double width);
inline constexpr double kLetterheadHeight = 38;

// The signatories under the totals: the refunds officer on the right half, the comptroller over `caption`
// on the left half. `withRefundsOfficer` false leaves the right half empty.
QVector<ReportObject> signature(const site::FinanceSiteTexts& texts, const QString& caption, double width,
                                double top, bool withRefundsOfficer = true);
inline constexpr double kSignatureHeight = 16;

// ": صفحه" and the page number, with " از " and the total when asked, right-aligned against x = `right`.
QVector<ReportObject> pageLine(double right, double top, bool withTotal, const Font& font);

// A label kept colon first, drawn so that the colon follows the word for a reader from the right, against
// the left edge of `rect`: the value it names stands to its left (a sum in the amount column).
TextObject colonLabel(const QString& label, const QRectF& rect, const Font& font);

// The input dialogs, each field named for what it holds: date, number, month, year, remittance, cheque.
InputDialog townshipDialog();
InputDialog treasuryDialog();
InputDialog remittanceDialog();

// The preview commands of the letters to offices (the refund details and the treasury request).
unsigned refundDetailsCommands();

}  // namespace dabir::reports::templates::finance
