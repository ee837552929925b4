#pragma once

#include "reports/layout/Document.h"

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;
class QPrinter;

// The render pass: pages of positioned items painted with QPainter onto an image, a PDF file or a printer.
namespace dabir::reports {

// The paper of the document in millimetres, oriented as printed.
QSizeF paperOf(const Document& document);
// The paper as a page layout without margins: the items are placed from the paper's corner.
QPageLayout pageLayoutOf(const Document& document);

// Paints pages and keeps what they share for the next: a text is shaped once for its font and width, a
// picture decoded once. One for each run over many pages (a PDF, a print, a preview); what it keeps is
// bounded and goes with it.
class PagePainter {
public:
    PagePainter();
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    // Paints page `page` (from 0) of `document` onto `target`, in the painter's coordinates: white paper
    // scaled from millimetres to fit the rectangle, keeping its shape, centred. A page out of range paints
    // blank paper.
    void paint(QPainter& painter, const Document& document, int page, const QRectF& target);

    class Kept;  // the shaped texts and decoded pictures

private:
    std::unique_ptr<Kept> kept_;
};

// One page painted as PagePainter::paint does, keeping nothing for later.
void paintPage(QPainter& painter, const Document& document, int page, const QRectF& target);

// Writes every page to a PDF file of the document's paper, fonts embedded. On failure returns false and
// puts the reason in `error` (when given).
bool writePdf(const Document& document, const QString& path, QString* error = nullptr);

// Prints the pages the printer's range asks for (all when it names none), each scaled to its paper.
// False when the printer cannot start.
bool print(const Document& document, QPrinter& printer);

}  // namespace dabir::reports
