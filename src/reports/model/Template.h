#pragma once

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A report template as data: paper, bands, objects. Lengths are millimetres; a band's objects stand in
// band coordinates (0,0 is the band's top left inside the page margins).
namespace dabir::reports {

enum class Align { Right, Center, Left };

// How a number (or a time) is printed. Grouped is "#," and "###,###,###": thousands grouped with the
// separator that goes with the page's digits, no decimals, zero printed as nothing. UpToTwoDecimals is
// "##.##". Plain prints the number as it is (no grouping, no added zeros). AsStored prints a column's text
// exactly as it is kept.
enum class NumberFormat { AsStored, Plain, Grouped, UpToTwoDecimals, Time };

// One term of an arithmetic value: a column of a source's current row, a SUM of a column over the band's
// scope (whole report in the summary, the group in a group footer, the page in a column footer, the rows
// printed so far elsewhere), or a constant.
struct Term {
    enum class Kind { Column, Sum, Constant };
    Kind kind = Kind::Column;
    QString source;
    QString column;
    double constant = 0;
    int sign = +1;
};

// One piece of a text object, printed in reading order after the previous one.
struct Piece {
    enum class Kind { Fixed, Value, PageNumber, TotalPages, RowNumber, TimeNow, DialogField };
    Kind kind = Kind::Fixed;
    QString text;         // fixed text, or the dialog field's name
    QVector<Term> terms;  // Value: one column printed as stored, or terms added up
    NumberFormat format = NumberFormat::AsStored;

    static Piece fixed(const QString& text) { return {Kind::Fixed, text, {}, NumberFormat::AsStored}; }
    static Piece column(const QString& source, const QString& column,
                        NumberFormat format = NumberFormat::AsStored) {
        return {Kind::Value, {}, {Term{Term::Kind::Column, source, column, 0, +1}}, format};
    }
    static Piece sum(const QString& source, const QString& column,
                     NumberFormat format = NumberFormat::Grouped) {
        return {Kind::Value, {}, {Term{Term::Kind::Sum, source, column, 0, +1}}, format};
    }
    static Piece arithmetic(QVector<Term> terms, NumberFormat format) {
        return {Kind::Value, {}, std::move(terms), format};
    }
    static Piece pageNumber() { return {Kind::PageNumber, {}, {}, NumberFormat::AsStored}; }
    static Piece totalPages() { return {Kind::TotalPages, {}, {}, NumberFormat::AsStored}; }
    static Piece rowNumber() { return {Kind::RowNumber, {}, {}, NumberFormat::AsStored}; }
    static Piece timeNow() { return {Kind::TimeNow, {}, {}, NumberFormat::Time}; }
    static Piece dialogField(const QString& name) {
        return {Kind::DialogField, name, {}, NumberFormat::AsStored};
    }
};

struct Font {
    QString family;  // as the template names it ("B Nazanin"); the renderer maps it to an installed font
    double pointSize = 10;
    bool bold = true;
};

struct TextObject {
    QRectF rect;
    QVector<Piece> pieces;  // "\n" inside fixed text breaks the line
    Align align = Align::Right;
    bool rightToLeft = true;
    Font font;
    bool wordWrap = false;
    double lineSpacing = 1.0;  // multiple of the font's line height
    bool frame = false;        // a thin box around the text's rectangle
    QColor fill;               // invalid: no tint
};

struct LineObject {
    QLineF line;
    double width = 0.3;
};

struct RectObject {
    QRectF rect;
    QColor fill;  // invalid: not filled
    bool frame = true;
    double radius = 0;  // > 0: a rounded frame
    QColor frameColor = Qt::black;
};

// A picture stored in the template (bytes of an image file) or read from a picture column of a source's
// current row. An empty picture prints as an empty area.
struct PictureObject {
    QRectF rect;
    QByteArray bytes;
    QString source;
    QString column;
    bool keepAspect = true;
    bool centre = true;
};

struct ReportObject {
    enum class Kind { Text, Line, Rect, Picture };
    Kind kind = Kind::Text;
    TextObject text;
    LineObject line;
    RectObject rect;
    PictureObject picture;

    static ReportObject of(TextObject t) {
        ReportObject o;
        o.kind = Kind::Text;
        o.text = std::move(t);
        return o;
    }
    static ReportObject of(LineObject l) {
        ReportObject o;
        o.kind = Kind::Line;
        o.line = l;
        return o;
    }
    static ReportObject of(RectObject r) {
        ReportObject o;
        o.kind = Kind::Rect;
        o.rect = r;
        return o;
    }
    static ReportObject of(PictureObject p) {
        ReportObject o;
        o.kind = Kind::Picture;
        o.picture = std::move(p);
        return o;
    }
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    Header,
    Data,
    GroupHeader,
    GroupFooter,
    ColumnFooter,
    Summary
};

struct Band {
    BandKind kind = BandKind::Data;
    double height = 0;
    QString source;       // Data: the source whose rows it repeats over
    QString groupColumn;  // GroupHeader/GroupFooter: a column of the data band's source
    QVector<ReportObject> objects;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    QString source;  // optional: the whole page is produced once per row of this source

    QSizeF paperMillimetres() const;
    QRectF printableMillimetres() const;  // inside the margins, in page coordinates
};

// A dialog page shown before the report is built; its fields are printed by DialogField pieces.
struct DialogField {
    enum class Kind { Edit, MonthList };
    QString name;  // as the pieces name it
    QString label;
    Kind kind = Kind::Edit;
};

struct InputDialog {
    // The template the dialog belongs to. A viewer that offers the values typed at the previous run keeps
    // them per owner: two templates with the same fields never see each other's values.
    QString owner;
    QString caption;
    QVector<DialogField> fields;  // top to bottom, in Enter order
    int initialFocus = 0;
};

// Preview commands a template enables.
enum class Command : unsigned {
    Print = 1u << 0,
    Open = 1u << 1,
    Save = 1u << 2,
    Export = 1u << 3,
    Zoom = 1u << 4,
    Find = 1u << 5,
    Outline = 1u << 6,
    PageSetup = 1u << 7,
    Tools = 1u << 8,
    EditPage = 1u << 9,
    Navigation = 1u << 10,
    QuickExport = 1u << 11,
};

struct PreviewSettings {
    unsigned commands = 0;  // Command bits
    int zoomPercent = 100;
    bool pagesEditable = true;
    bool has(Command c) const { return (commands & static_cast<unsigned>(c)) != 0; }
};

struct Template {
    QString name;   // frxReport1, ...
    QString title;  // what the preview's caption and a saved PDF are called
    PageSetup page;
    QVector<Band> bands;
    std::optional<InputDialog> dialog;
    PreviewSettings preview;
};

}  // namespace dabir::reports
