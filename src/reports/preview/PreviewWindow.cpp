/*
 * Shows a laid-out document in a modal preview: a toolbar whose commands the template's
 * PreviewSettings turn on or off, over a scroll area holding a PageCanvas. Zooming, page moves and
 * find all end in setZoomPercent or goToPage, which move the canvas and the scroll bar. scrolled
 * and showPosition then report the position back into the page box and the page buttons. moving_
 * is raised around each change the window makes itself, so the handlers of the scroll bar, page
 * box and zoom box ignore it rather than loop. Printing reuses one QPrinter, and export writes a
 * PDF at a path the prompter asks for.
 */
#include "reports/preview/PreviewWindow.h"

#include "data/entry/Digits.h"
#include "platform/Prompter.h"
#include "reports/preview/PageCanvas.h"
#include "reports/render/Renderer.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace dabir::reports {

namespace {

// At 100 percent one millimetre is about 3.78 pixels, so A4's 210 mm width spans about 794 pixels.
constexpr double kScreenPixelsPerMm = 96 / 25.4;  // 100 %: the paper at 96 dots per inch
constexpr double kLeastZoom = 10;
constexpr double kMostZoom = 800;
// These are the stops for the zoom buttons and the zoom box. zoomStep relies on them being in
// rising order.
constexpr int kZoomSteps[] = {25, 50, 75, 100, 110, 125, 150, 200, 300, 400};

QString percentText(double percent) {
    return QStringLiteral("%1%").arg(std::lround(percent));
}

// The number in a typed zoom ("150", "150%", or in Persian digits), 0 when it holds none.
int typedNumber(const QString& text) {
    // Every digit anywhere in the text is read in order, so "1a5%" gives 15. Reading stops once
    // the number passes 100000, and setZoomPercent clamps it anyway.
    int number = 0;
    bool any = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            number = number * 10 + c.digitValue();
            any = true;
            if (number > 100000)
                break;
        }
    }
    return any ? number : 0;
}

// Texts are found whatever letter forms they were typed with: Arabic and Persian yeh and keheh are one.
QString folded(const QString& text) {
    // The page prints Persian digits and their separators where the clerk may type ASCII ones, and keeps a
    // negative number apart with direction marks that nobody types.
    QString out = entry::asciiDigits(text.toCaseFolded());
    // findNext passes both the wanted text and every page text through this same folding, so
    // either side may hold either letter form.
    out.replace(QChar(0x064A), QChar(0x06CC));     // Arabic yeh
    out.replace(QChar(0x0649), QChar(0x06CC));     // alef maksura
    out.replace(QChar(0x0643), QChar(0x06A9));     // Arabic kaf
    out.replace(QChar(0x066C), QLatin1Char(','));  // Arabic thousands separator
    out.replace(QChar(0x066B), QLatin1Char('.'));  // Arabic decimal separator
    // This removes LEFT-TO-RIGHT and RIGHT-TO-LEFT MARK and the isolate controls U+2066 to U+2069,
    // including those signedNumber puts around negative numbers.
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{2066}-\\x{2069}]"));
    return out.remove(marks);
}

// A file name from the report's title, without the characters file systems refuse.
QString fileNameFor(const QString& title) {
    QString name = title.trimmed();
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    // Example: "Sales: 1/2" becomes "Sales_ 1_2.pdf", and a title that is empty after trimming
    // gives "report.pdf".
    for (QChar& c : name)
        if (refused.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return (name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".pdf");
}

}  // namespace

PreviewWindow::PreviewWindow(const Document& document, platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent), document_(document), prompter_(prompter) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(document.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    canvas_ = new PageCanvas(document_, this);
    canvas_->setObjectName(QStringLiteral("pages"));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageView"));
    scroll_->setWidget(canvas_);
    // The canvas keeps the size its sizeHint gives it, so the scroll range follows the zoom rather
    // than the window size.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setFocusPolicy(Qt::StrongFocus);
    // The viewport's filter catches Ctrl with the wheel for zooming; see eventFilter.
    scroll_->viewport()->installEventFilter(this);
    scroll_->verticalScrollBar()->setSingleStep(40);
    // Every move of the scroll bar reaches scrolled, including those goToPage makes, and scrolled
    // skips the ones made under moving_.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::scrolled);

    buildToolBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(scroll_, 1);

    // A template zoom of zero or less starts at 100 percent, and setZoomPercent clamps any other
    // value to 10..800.
    setZoomPercent(document.preview.zoomPercent > 0 ? document.preview.zoomPercent : 100);
    goToPage(0);

    // Large enough for a page at the starting zoom and for the tools, within the screen.
    QSize wanted = canvas_->sizeHint() + QSize(40, toolBar_->sizeHint().height() + 40);
    wanted.setWidth(std::max(wanted.width(), toolBar_->sizeHint().width() + 20));
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(wanted.expandedTo(QSize(640, 480)));
    scroll_->setFocus();
}

PreviewWindow::~PreviewWindow() {
    // Closing a visible window takes the focus from the zoom box, which would read its text into a window
    // that is going away.
    disconnect(zoomBox_->lineEdit(), nullptr, this, nullptr);
}

// Makes an action owned by the window. shown decides both whether the action appears and whether
// its shortcut works. shortCaption, when given, is the text a text-only tool button shows.
QAction* PreviewWindow::addCommand(const QString& name, const QString& caption, bool shown,
                                   const QString& shortCaption) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(caption);
    if (!shortCaption.isEmpty())
        action->setIconText(shortCaption);
    action->setVisible(shown);
    action->setEnabled(shown);  // a command the template turns off is not reachable through its keys either
    return action;
}

void PreviewWindow::addButton(QAction* action) {
    toolBar_->addAction(action);
    // A button showing a short caption or a sign is still read out by its whole caption.
    toolBar_->widgetForAction(action)->setAccessibleName(action->text());
}

void PreviewWindow::buildToolBar() {
    // Commands come in groups: print and page setup, PDF, zoom, navigation and find. Each group's
    // separator and box widgets are hidden together with its actions when the template turns that
    // group off.
    const PreviewSettings& settings = document_.preview;
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("previewTools"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto* print =
        addCommand(QStringLiteral("printAction"), QStringLiteral("چاپ"), settings.has(Command::Print));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &PreviewWindow::printPages);
    addButton(print);
    auto* pageSetup = addCommand(QStringLiteral("pageSetupAction"), QStringLiteral("تنظیم صفحه"),
                                 settings.has(Command::PageSetup));
    connect(pageSetup, &QAction::triggered, this, &PreviewWindow::setUpPage);
    addButton(pageSetup);
    // Saving, exporting and quick export all come down to a PDF file, offered whatever the template says.
    auto* exportPdf = addCommand(QStringLiteral("exportPdfAction"), QStringLiteral("ذخیره PDF"), true);
    exportPdf->setShortcut(QKeySequence::Save);
    connect(exportPdf, &QAction::triggered, this, &PreviewWindow::exportPdf);
    addButton(exportPdf);

    const bool zoom = settings.has(Command::Zoom);
    // addSeparator and addWidget return the toolbar action for the new item, and hiding that
    // action hides the item.
    toolBar_->addSeparator()->setVisible(zoom);
    auto* zoomOut = addCommand(QStringLiteral("zoomOutAction"), QStringLiteral("کوچک‌تر"), zoom,
                               QStringLiteral("−"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] { zoomStep(-1); });
    addButton(zoomOut);
    // The fits are entries of the zoom box, as in most viewers; their actions carry the keys.
    auto* fitWidth = addCommand(QStringLiteral("zoomFitAction"), QStringLiteral("عرض صفحه"), zoom);
    fitWidth->setShortcut(Qt::CTRL | Qt::Key_1);
    connect(fitWidth, &QAction::triggered, this, &PreviewWindow::fitWidth);
    auto* fitPage = addCommand(QStringLiteral("zoomPageAction"), QStringLiteral("کل صفحه"), zoom);
    fitPage->setShortcut(Qt::CTRL | Qt::Key_2);
    connect(fitPage, &QAction::triggered, this, &PreviewWindow::fitPage);
    // The fits are added to the window rather than the toolbar, so their shortcuts work even
    // though they have no button.
    addActions({fitWidth, fitPage});
    zoomBox_ = new QComboBox(toolBar_);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    zoomBox_->setAccessibleName(QStringLiteral("بزرگ‌نمایی"));
    zoomBox_->setEditable(true);
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    zoomBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    zoomBox_->setMinimumContentsLength(5);
    // Each item carries data: a percentage for the fixed steps, or the fit action for the two
    // fits.
    for (int step : kZoomSteps) zoomBox_->addItem(percentText(step), step);
    zoomBox_->addItem(fitWidth->text(), QVariant::fromValue(fitWidth));
    zoomBox_->addItem(fitPage->text(), QVariant::fromValue(fitPage));
    // For an item holding an int, value<QAction*>() gives null, so the percentage goes to
    // setZoomPercent.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const QVariant chosen = zoomBox_->itemData(index);
        if (auto* fit = chosen.value<QAction*>())
            fit->trigger();
        else
            setZoomPercent(chosen.toInt());
    });
    // A typed zoom is read when editing ends, either by Enter or by leaving the box.
    connect(zoomBox_->lineEdit(), &QLineEdit::editingFinished, this, &PreviewWindow::zoomTyped);
    toolBar_->addWidget(zoomBox_)->setVisible(zoom);
    auto* zoomIn = addCommand(QStringLiteral("zoomInAction"), QStringLiteral("بزرگ‌تر"), zoom,
                              QStringLiteral("+"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, this, [this] { zoomStep(+1); });
    addButton(zoomIn);

    const bool navigation = settings.has(Command::Navigation);
    toolBar_->addSeparator()->setVisible(navigation);
    firstPage_ = addCommand(QStringLiteral("firstPageAction"), QStringLiteral("صفحه اول"), navigation,
                            QStringLiteral("اول"));
    firstPage_->setShortcut(Qt::CTRL | Qt::Key_Home);
    connect(firstPage_, &QAction::triggered, this, [this] { goToPage(0); });
    addButton(firstPage_);
    priorPage_ = addCommand(QStringLiteral("priorPageAction"), QStringLiteral("صفحه قبل"), navigation,
                            QStringLiteral("قبلی"));
    priorPage_->setShortcut(Qt::CTRL | Qt::Key_PageUp);
    connect(priorPage_, &QAction::triggered, this, [this] { goToPage(currentPage_ - 1); });
    addButton(priorPage_);
    pageBox_ = new QSpinBox(toolBar_);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setAccessibleName(QStringLiteral("شماره صفحه"));
    // Without keyboard tracking, valueChanged waits for Enter or for the box to lose focus, so
    // typing "12" does not first jump to page 1.
    pageBox_->setKeyboardTracking(false);
    pageBox_->setRange(1, std::max(document_.pageCount(), 1));
    pageBox_->setSuffix(QStringLiteral(" / %1").arg(std::max(document_.pageCount(), 1)));
    pageBox_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pageBox_->setAlignment(Qt::AlignCenter);
    // showPosition sets this box under moving_, so only a change the user makes moves the view.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        if (!moving_)
            goToPage(page - 1);
    });
    toolBar_->addWidget(pageBox_)->setVisible(navigation);
    nextPage_ = addCommand(QStringLiteral("nextPageAction"), QStringLiteral("صفحه بعد"), navigation,
                           QStringLiteral("بعدی"));
    nextPage_->setShortcut(Qt::CTRL | Qt::Key_PageDown);
    connect(nextPage_, &QAction::triggered, this, [this] { goToPage(currentPage_ + 1); });
    addButton(nextPage_);
    lastPage_ = addCommand(QStringLiteral("lastPageAction"), QStringLiteral("صفحه آخر"), navigation,
                           QStringLiteral("آخر"));
    lastPage_->setShortcut(Qt::CTRL | Qt::Key_End);
    connect(lastPage_, &QAction::triggered, this, [this] { goToPage(document_.pageCount() - 1); });
    addButton(lastPage_);

    const bool find = settings.has(Command::Find);
    toolBar_->addSeparator()->setVisible(find);
    findBox_ = new QLineEdit(toolBar_);
    findBox_->setObjectName(QStringLiteral("findBox"));
    findBox_->setPlaceholderText(QStringLiteral("جستجو در گزارش"));
    findBox_->setAccessibleName(QStringLiteral("جستجو در گزارش"));
    findBox_->setClearButtonEnabled(true);
    findBox_->setMaximumWidth(180);
    // Editing the text forgets the last match, so the next search starts from the page in view.
    connect(findBox_, &QLineEdit::textEdited, this, [this] { foundPage_ = foundItem_ = -1; });
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { findNext(findBox_->text()); });
    toolBar_->addWidget(findBox_)->setVisible(find);
    auto* findAction = addCommand(QStringLiteral("findAction"), QStringLiteral("یافتن"), find);
    connect(findAction, &QAction::triggered, this, [this] { findNext(findBox_->text()); });
    addButton(findAction);
    auto* findFocus = addCommand(QStringLiteral("findFocusAction"), QStringLiteral("جستجو"), find);
    findFocus->setShortcut(QKeySequence::Find);
    connect(findFocus, &QAction::triggered, this, [this] {
        findBox_->setFocus();
        findBox_->selectAll();
    });
    addAction(findFocus);
}

void PreviewWindow::setZoomPercent(double percent) {
    // After clamping, the scale follows the zoom: 150 percent gives about 3.78 × 1.5 ≈ 5.67 pixels
    // per millimetre.
    zoomPercent_ = std::clamp(percent, kLeastZoom, kMostZoom);
    canvas_->setPixelsPerMm(kScreenPixelsPerMm * zoomPercent_ / 100);
    moving_ = true;
    zoomBox_->setEditText(percentText(zoomPercent_));
    moving_ = false;
    // The canvas has just changed size, so the scroll bar is put back at the top of the current
    // page.
    goToPage(currentPage_);
}

void PreviewWindow::zoomStep(int direction) {
    // Up takes the first step above the current zoom and down the last step below it. Half a
    // percent of slack makes 99.7 count as 100, so it steps up to 110. Past the ends of the list
    // the zoom moves by a factor of 1.25: 400 up gives 500, and 25 down gives 20.
    double next = zoomPercent_;
    if (direction > 0) {
        next = zoomPercent_ * 1.25;
        for (int step : kZoomSteps)
            if (step > zoomPercent_ + 0.5) {
                next = step;
                break;
            }
    } else {
        next = zoomPercent_ / 1.25;
        for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
            if (*it < zoomPercent_ - 0.5) {
                next = *it;
                break;
            }
    }
    setZoomPercent(next);
}

void PreviewWindow::fitWidth() {
    // This finds the zoom at which the paper width fills the viewport, less one gap on each side.
    // An 826-pixel viewport leaves 794 pixels, about A4's width at 100 percent, so the zoom comes
    // out near 100. A viewport with no room leaves the zoom unchanged.
    const double room = scroll_->viewport()->width() - 2 * PageCanvas::kGap;
    const double paper = paperOf(document_).width() * kScreenPixelsPerMm;
    if (room > 0)
        setZoomPercent(100 * room / paper);
}

void PreviewWindow::fitPage() {
    const QSizeF room =
        QSizeF(scroll_->viewport()->size()) - QSizeF(2 * PageCanvas::kGap, 2 * PageCanvas::kGap);
    const QSizeF paper = paperOf(document_) * kScreenPixelsPerMm;
    // Taking the smaller of the two ratios makes the whole page fit both across and down.
    if (room.width() > 0 && room.height() > 0)
        setZoomPercent(100 * std::min(room.width() / paper.width(), room.height() / paper.height()));
}

void PreviewWindow::zoomTyped() {
    if (moving_)
        return;
    const int typed = typedNumber(zoomBox_->currentText());
    // Text with no digits, or only zeros, gets the current zoom's text put back.
    if (typed > 0)
        setZoomPercent(typed);
    else
        zoomBox_->setEditText(percentText(zoomPercent_));
}

void PreviewWindow::goToPage(int page) {
    // With no pages the only position is page 0. The scroll bar goes to the page's top less one
    // gap, so the page starts at the top of the view. moving_ keeps scrolled from working the page
    // out again from that position.
    currentPage_ = std::clamp(page, 0, std::max(document_.pageCount() - 1, 0));
    moving_ = true;
    scroll_->verticalScrollBar()->setValue(canvas_->pageRect(currentPage_).top() - PageCanvas::kGap);
    moving_ = false;
    showPosition();
}

void PreviewWindow::scrolled() {
    if (moving_)
        return;
    // Away from the end, the current page is the one under a point one third of the way down the
    // view; with a 900-pixel view, that point is the scroll position plus 300.
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // At the end of the pages the last page is the one being read, however little of it the top shows.
    if (bar->value() == bar->maximum() && bar->maximum() > 0)
        currentPage_ = std::max(document_.pageCount() - 1, 0);
    else
        currentPage_ = canvas_->pageAt(bar->value() + scroll_->viewport()->height() / 3);
    showPosition();
}

void PreviewWindow::showPosition() {
    // Setting the box under moving_ keeps its valueChanged handler from calling goToPage again.
    moving_ = true;
    pageBox_->setValue(currentPage_ + 1);
    moving_ = false;
    const int last = document_.pageCount() - 1;
    const bool navigation = document_.preview.has(Command::Navigation);
    // With navigation off, all four buttons stay disabled, as addCommand left them. With it on,
    // each end of the document disables the moves past it.
    firstPage_->setEnabled(navigation && currentPage_ > 0);
    priorPage_->setEnabled(navigation && currentPage_ > 0);
    nextPage_->setEnabled(navigation && currentPage_ < last);
    lastPage_->setEnabled(navigation && currentPage_ < last);
}

bool PreviewWindow::findNext(const QString& text) {
    const QString wanted = folded(text.trimmed());
    if (wanted.isEmpty())
        return false;
    const int pages = document_.pageCount();
    // From the text after the last one found (or from the page in view), round the whole report once.
    int page = foundPage_ >= 0 ? foundPage_ : currentPage_;
    int item = foundPage_ >= 0 ? foundItem_ + 1 : 0;
    // The loop makes pages + 1 visits, so it returns to the starting page from its first item and
    // covers the items before the start. Example: with 3 pages, starting at page 1 item 5, it
    // searches page 1 from item 5, then pages 2 and 0, then page 1 from item 0. With no pages, p
    // is 0 and the loop stops at once.
    for (int visited = 0; visited <= pages; ++visited, ++page, item = 0) {
        const int p = page % std::max(pages, 1);
        if (p >= pages)
            break;
        const QVector<PageItem>& items = document_.pages.at(p).items;
        for (; item < items.size(); ++item) {
            const PageItem& candidate = items.at(item);
            if (candidate.kind == PageItem::Kind::Text && folded(candidate.text).contains(wanted)) {
                foundPage_ = p;
                foundItem_ = item;
                // The match is marked and its page brought to the top. The view is then scrolled
                // so the mark, with 40 pixels to spare, is visible.
                canvas_->setHighlight(p, candidate.rect);
                goToPage(p);
                const QRect mark = canvas_->highlightRect();
                scroll_->ensureVisible(mark.center().x(), mark.center().y(), mark.width() / 2 + 40,
                                       mark.height() / 2 + 40);
                return true;
            }
        }
    }
    // With no match anywhere, the mark is cleared and the next search starts again from the page
    // in view.
    foundPage_ = foundItem_ = -1;
    canvas_->setHighlight(-1, {});
    prompter_.information(QStringLiteral("«%1» در این گزارش پیدا نشد.").arg(text.trimmed()));
    return false;
}

void PreviewWindow::exportPdf() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The prompter is offered the Documents folder and a file name made from the title. An empty
    // answer ends here without writing.
    QString path = prompter_.saveFile(QStringLiteral("ذخیره گزارش به صورت PDF"),
                                      QDir(folder).filePath(fileNameFor(document_.title)),
                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString reason;
    // writePdf fills in the reason for a failure, which is shown beside the path in native form.
    if (!writePdf(document_, path, &reason))
        prompter_.error(
            QStringLiteral("فایل PDF ساخته نشد:\n%1\n%2").arg(QDir::toNativeSeparators(path), reason));
}

QPrinter& PreviewWindow::printer() {
    // The printer is made on first use and kept for the window's life, so choices made in the
    // print or page setup dialog carry over to the next print. It starts from the document's own
    // paper size and orientation.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QPageLayout layout = pageLayoutOf(document_);
        printer_->setPageSize(layout.pageSize());
        printer_->setPageOrientation(layout.orientation());
        printer_->setDocName(document_.title);
    }
    return *printer_;
}

void PreviewWindow::printPages() {
    QPrintDialog dialog(&printer(), this);
    dialog.setLayoutDirection(Qt::RightToLeft);
    // A page range can be chosen, from 1 to the page count, or 1 for an empty document.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, std::max(document_.pageCount(), 1));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!print(document_, printer()))
        prompter_.error(QStringLiteral("چاپ آغاز نشد: چاپگر در دسترس نیست."));
}

void PreviewWindow::setUpPage() {
    // This works on the same printer object, so the setup chosen here applies to the next print.
    QPageSetupDialog dialog(&printer(), this);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.exec();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The scroll range follows the canvas only once the window is laid out.
    QTimer::singleShot(0, this, [this] { goToPage(currentPage_); });
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel &&
        document_.preview.has(Command::Zoom)) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // With Ctrl held, each wheel event zooms one step in the direction of its vertical delta.
        // The event is consumed even with no vertical delta, so the view does not scroll. Without
        // the Zoom command the wheel only scrolls.
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() != 0)
                zoomStep(wheel->angleDelta().y() > 0 ? +1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dabir::reports
