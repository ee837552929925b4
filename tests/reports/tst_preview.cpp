// The preview window over hand-made pages (zoom, commands, pages, find, PDF export) and the input dialog
// a template shows before its report is built, driven through the keyboard as a clerk would.
#include "platform/Prompter.h"
#include "reports/layout/Document.h"
#include "reports/preview/InputDialogWindow.h"
#include "reports/preview/PageCanvas.h"
#include "reports/preview/PreviewViewer.h"
#include "reports/preview/PreviewWindow.h"
#include "reports/templates/FinanceTemplates.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using dabir::platform::Prompter;
using dabir::platform::ScriptedPrompter;
using dabir::reports::Command;
using dabir::reports::DialogField;
using dabir::reports::Document;
using dabir::reports::InputDialog;
using dabir::reports::InputDialogWindow;
using dabir::reports::Page;
using dabir::reports::PageItem;
using dabir::reports::PreviewWindow;

namespace {

// ORs each command's bit into one mask, so repeating a command changes nothing and an empty list
// gives 0, the mask of the "nothing enabled" row.
unsigned commands(std::initializer_list<Command> list) {
    unsigned bits = 0;
    for (Command c : list) bits |= static_cast<unsigned>(c);
    return bits;
}

// The default mask of report(); tests pass it wherever a template is meant to enable its full set
// of commands, and it is combined the same bitwise way commands() builds a mask.
const unsigned kAllCommands = 0xFFF;

// Every item built here is bold 12-point "B Nazanin" text at a rectangle given in millimetres; the
// brace order of the font is family, size, bold, as the render tests use it.
PageItem text(const QRectF& mm, const QString& words) {
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = mm;
    item.text = words;
    item.font = {QStringLiteral("B Nazanin"), 12, true};
    return item;
}

// An A4 report whose page n reads "صفحه n" at its top, plus `extra` texts on the pages they name.
Document report(int pages, unsigned commandBits = kAllCommands, int zoom = 100,
                const QList<std::pair<int, QString>>& extra = {}) {
    // The title is what the window caption and the default PDF name are checked against, and the
    // 210 × 297 mm paper is what the zoom arithmetic in the tests divides by 25.4.
    Document d;
    d.title = QStringLiteral("ليست واحد ها");
    d.paper = QSizeF(210, 297);
    d.size = QPageSize::A4;
    d.preview.commands = commandBits;
    d.preview.zoomPercent = zoom;
    // Pages are counted from 1 in the heading but stored from index 0, so index n − 1 carries
    // "صفحه n".
    for (int n = 1; n <= pages; ++n) {
        Page page;
        page.items.append(text(QRectF(10, 10, 190, 10), QStringLiteral("صفحه %1").arg(n)));
        d.pages.append(page);
    }
    // The page of each extra pair is a zero-based index into the pages just made, so it has to be
    // below `pages`; the text sits 200 mm down, far below the heading, so a find test must scroll
    // to bring it into view.
    for (const auto& [page, words] : extra) d.pages[page].items.append(text(QRectF(20, 200, 100, 10), words));
    return d;
}

// Types as a keyboard would, Persian letters included (QTest::keyClicks takes Latin-1 only).
void type(QWidget* widget, const QString& text) {
    // Each character goes out as one key event carrying the character as its text and no key code,
    // so the widget inserts exactly that character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QAction* action(const QWidget& window, const char* name) {
    // Looks the action up by object name and returns null when none has it; only
    // offersTheTemplatesCommands checks for null, the other tests call through the result
    // directly.
    return window.findChild<QAction*>(QLatin1String(name));
}

// Runs `steps` on the modal window once it has opened, and closes it if the steps left it open, so that a
// failing step cannot leave the test waiting on a dialog.
void whenModal(std::function<void(QWidget*)> steps) {
    // A zero-delay timer fires only once an event loop runs, which here is the nested loop of the
    // modal call made right after whenModal; so whenModal must be called before ask(), askDialog()
    // or show(), never after. If no modal widget is active when it fires, the steps are skipped
    // and the test's later comparisons fail instead of hanging.
    QTimer::singleShot(0, [steps] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        (void)QTest::qWaitForWindowActive(modal);
        steps(modal);
        // Only a QDialog that is still visible is rejected: steps that accepted or cancelled it
        // are left alone, and a modal widget that is not a QDialog stays as the steps left it.
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
}

// The treasury request's dialog: number, date, month list, year; the focus on the number.
InputDialog treasuryRequest() {
    // The field order sets the order Enter walks and the index box() takes, so box(2) is the month
    // list; each label is also what the tests read back as the focused widget's accessible name.
    InputDialog dialog;
    dialog.caption = QStringLiteral("درخواست از خزانه");
    dialog.fields = {{QStringLiteral("number"), QStringLiteral("شماره"), DialogField::Kind::Edit},
                     {QStringLiteral("date"), QStringLiteral("تاريخ"), DialogField::Kind::Edit},
                     {QStringLiteral("month"), QStringLiteral("ماه"), DialogField::Kind::MonthList},
                     {QStringLiteral("year"), QStringLiteral("سال"), DialogField::Kind::Edit}};
    return dialog;
}

}  // namespace

// QTest runs the private slots in declaration order, and each slot ending in _data supplies the
// rows of the slot with the same name without that suffix.
class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    void opensAtTheTemplatesZoom_data();
    void opensAtTheTemplatesZoom();
    void offersTheTemplatesCommands_data();
    void offersTheTemplatesCommands();
    void movesBetweenPages();
    void zooms();
    void exportsPdf_data();
    void exportsPdf();
    void findsText_data();
    void findsText();
    void findGoesRoundAndTellsWhenNothingIsLeft();
    void escapeCloses();
    void viewerShowsThePreviewModally();

    void enterWalksTheFieldsToAccept();
    void firstFocusIsTheDialogsChoice();
    void cancelGivesNothing_data();
    void cancelGivesNothing();
    void viewerKeepsTypedValuesBetweenRuns();
    void eachTemplateKeepsItsOwnDialogValues();
};

// One row for each template zoom the preview has to honour on opening.
void PreviewTest::opensAtTheTemplatesZoom_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("reference lists") << 100;
    QTest::newRow("treasury request") << 110;
    QTest::newRow("certificate letters") << 150;
}

void PreviewTest::opensAtTheTemplatesZoom() {
    QFETCH(int, zoom);
    ScriptedPrompter prompter;
    const Document d = report(2, kAllCommands, zoom);
    PreviewWindow window(d, prompter);
    QCOMPARE(window.windowTitle(), d.title);
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    // zoomPercent is a double. The canvas width checked next comes out as 210 / 25.4 × 96 ≈ 793.7
    // px at 100 %; at 110 % that is 873.1, rounded to 873, and at 150 % it is 1190.6, rounded to
    // 1191.
    QCOMPARE(window.zoomPercent(), double(zoom));
    // 100 % is the paper at 96 dots per inch.
    QCOMPARE(window.canvas()->pageSize().width(), qRound(210 / 25.4 * 96 * zoom / 100));
    // The zoom box shows the whole percent followed by a percent sign, for example "110%".
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("zoomBox"))->currentText(),
             QStringLiteral("%1%").arg(zoom));
    // The window opens on the first page, and the page box shows the one-based page over the page
    // count.
    QCOMPARE(window.currentPage(), 0);
    QCOMPARE(window.findChild<QSpinBox*>(QStringLiteral("pageBox"))->text(), QStringLiteral("1 / 2"));
}

// Each row pairs a command mask with the names of the actions it must show. Tools and EditPage add
// none of the twelve checked names, so rows that carry them expect nothing extra for them.
void PreviewTest::offersTheTemplatesCommands_data() {
    QTest::addColumn<unsigned>("bits");
    QTest::addColumn<QStringList>("shown");
    const QStringList zoom{"zoomInAction", "zoomOutAction", "zoomFitAction", "zoomPageAction"};
    const QStringList pages{"firstPageAction", "priorPageAction", "nextPageAction", "lastPageAction"};
    QTest::newRow("reference lists") << commands({Command::Print, Command::Zoom, Command::Tools,
                                                  Command::EditPage, Command::Navigation})
                                     << QStringList{"printAction"} + zoom + pages;
    QTest::newRow("data-entry balance")
        << commands({Command::Print, Command::Zoom, Command::PageSetup, Command::Navigation})
        << QStringList{"printAction", "pageSetupAction"} + zoom + pages;
    QTest::newRow("bank remittance") << commands({Command::Print, Command::Zoom, Command::Find,
                                                  Command::Tools, Command::Navigation})
                                     << QStringList{"printAction", "findAction"} + zoom + pages;
    // With a zero mask none of the listed actions may show; the test itself adds export, which is
    // expected in every row.
    QTest::newRow("nothing enabled") << 0u << QStringList{};
}

void PreviewTest::offersTheTemplatesCommands() {
    QFETCH(unsigned, bits);
    QFETCH(QStringList, shown);
    ScriptedPrompter prompter;
    const Document d = report(3, bits);
    PreviewWindow window(d, prompter);
    // The window is shown because the visibility of the find box and the page box, checked at the
    // end, depends on their window being shown; QAction visibility does not.
    window.show();
    // PDF export is expected whatever the mask, so it is added to every row's list here instead of
    // in each row.
    shown << "exportPdfAction";
    for (const char* name : {"printAction", "pageSetupAction", "exportPdfAction", "zoomInAction",
                             "zoomOutAction", "zoomFitAction", "zoomPageAction", "firstPageAction",
                             "priorPageAction", "nextPageAction", "lastPageAction", "findAction"}) {
        QAction* a = action(window, name);
        QVERIFY2(a, name);
        // Each of the twelve names has to exist, and it is visible exactly when its row lists it.
        QCOMPARE(a->isVisible(), shown.contains(QLatin1String(name)));
        if (!a->isVisible())
            QVERIFY2(!a->isEnabled(), name);  // nor reachable through its keys
    }
    // The find box follows findAction and the page spin box follows nextPageAction, so the Find
    // bit and the Navigation bit govern these widgets as well.
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("findBox"))->isVisible(),
             shown.contains(QStringLiteral("findAction")));
    QCOMPARE(window.findChild<QSpinBox*>(QStringLiteral("pageBox"))->isVisible(),
             shown.contains(QStringLiteral("nextPageAction")));
}

void PreviewTest::movesBetweenPages() {
    ScriptedPrompter prompter;
    const Document d = report(3);
    PreviewWindow window(d, prompter);
    window.show();
    // Waiting for exposure gives the scroll area its real viewport size, without which the scroll
    // positions below would not be meaningful.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* box = window.findChild<QSpinBox*>(QStringLiteral("pageBox"));
    QScrollBar* bar = window.scrollArea()->verticalScrollBar();
    // On the first page there is nothing before it, so "prior" starts disabled.
    QVERIFY(!action(window, "priorPageAction")->isEnabled());

    action(window, "nextPageAction")->trigger();
    QCOMPARE(window.currentPage(), 1);
    QCOMPARE(box->text(), QStringLiteral("2 / 3"));
    // Going to a page scrolls so that the page's top sits kGap below the top of the viewport,
    // which makes the scroll value the page's top minus kGap.
    QCOMPARE(bar->value(), window.canvas()->pageRect(1).top() - dabir::reports::PageCanvas::kGap);

    action(window, "lastPageAction")->trigger();
    QCOMPARE(window.currentPage(), 2);
    // On the last page both "next" and "last" are disabled.
    QVERIFY(!action(window, "nextPageAction")->isEnabled());
    QVERIFY(!action(window, "lastPageAction")->isEnabled());

    action(window, "priorPageAction")->trigger();
    QCOMPARE(window.currentPage(), 1);
    action(window, "firstPageAction")->trigger();
    QCOMPARE(window.currentPage(), 0);
    // The first page scrolls all the way back to 0, with no gap taken off.
    QCOMPARE(bar->value(), 0);

    // A page number typed in the box.
    box->setFocus();
    // Selecting the whole "1 / 3" text first makes the typed "3" replace it; Return commits it,
    // and one-based page 3 becomes index 2.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("3"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(window.currentPage(), 2);

    // Scrolling back to the top reads the first page again.
    bar->setValue(0);
    // The current page follows the scroll position as well as the actions: moving the bar to 0 by
    // hand makes page 0 current and rewrites the box.
    QCOMPARE(window.currentPage(), 0);
    QCOMPARE(box->text(), QStringLiteral("1 / 3"));
}

void PreviewTest::zooms() {
    ScriptedPrompter prompter;
    const Document d = report(1);
    PreviewWindow window(d, prompter);
    // A fixed size gives fit-to-width and fit-to-page a known viewport to fit into.
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int width100 = window.canvas()->pageSize().width();

    // Zooming in from 100 % goes to 110 %, but zooming out twice goes 110 → 100 → 75, so the steps
    // are not evenly spaced; at 75 % the page is 793.7 × 0.75 ≈ 595.3, rounded to 595 px.
    action(window, "zoomInAction")->trigger();
    QCOMPARE(window.zoomPercent(), 110.0);
    action(window, "zoomOutAction")->trigger();
    action(window, "zoomOutAction")->trigger();
    QCOMPARE(window.zoomPercent(), 75.0);
    QCOMPARE(window.canvas()->pageSize().width(), qRound(210 / 25.4 * 96 * 0.75));
    QVERIFY(window.canvas()->pageSize().width() < width100);

    // A zoom typed in the box, in Persian digits.
    QLineEdit* typed = window.findChild<QComboBox*>(QStringLiteral("zoomBox"))->lineEdit();
    typed->setFocus();
    typed->selectAll();
    type(typed, QStringLiteral("۲۰۰"));
    QTest::keyClick(typed, Qt::Key_Return);
    QCOMPARE(window.zoomPercent(), 200.0);

    action(window, "zoomFitAction")->trigger();
    // Fit-to-width leaves kGap on each side of the page; one pixel of slack absorbs the rounding
    // of the scaled width.
    const int room = window.scrollArea()->viewport()->width() - 2 * dabir::reports::PageCanvas::kGap;
    QVERIFY(qAbs(window.canvas()->pageSize().width() - room) <= 1);
    action(window, "zoomPageAction")->trigger();
    // Fit-to-page only has to make the whole page height fit the viewport, so the check is an
    // upper bound and not an equality.
    QVERIFY(window.canvas()->pageSize().height() <= window.scrollArea()->viewport()->height());
}

void PreviewTest::exportsPdf_data() {
    QTest::addColumn<QString>("answer");  // relative to a temporary folder; empty: cancelled
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("errorShown");
    // A Persian name is kept as given, a bare name gets ".pdf" appended, and a path into a missing
    // folder writes nothing and shows one message that names the file.
    QTest::newRow("named with its suffix") << "نامه.pdf"
                                           << "نامه.pdf" << false;
    QTest::newRow("suffix added") << "letter"
                                  << "letter.pdf" << false;
    QTest::newRow("cancelled") << ""
                               << "" << false;
    QTest::newRow("folder that is not there") << "missing/letter.pdf"
                                              << "" << true;
}

void PreviewTest::exportsPdf() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(bool, errorShown);
    // The temporary folder is deleted when the test ends, and listing it shows only what the
    // export wrote.
    const QTemporaryDir folder;
    ScriptedPrompter prompter;
    // The cancelled row queues no answer at all.
    if (!answer.isEmpty())
        prompter.queueSaveFile(folder.filePath(answer));
    // Export is offered even when the template enables none of save, export and quick export.
    const Document d = report(2, commands({Command::Print}));
    PreviewWindow window(d, prompter);
    QAction* exportPdf = action(window, "exportPdfAction");
    QVERIFY(exportPdf->isVisible() && exportPdf->isEnabled());
    // The checks that follow run straight after trigger(), so the whole export, its question
    // included, is expected to finish inside that call.
    exportPdf->trigger();

    // The first thing shown has to be a save-file question whose filter mentions "*.pdf" and whose
    // proposed name is the document title plus ".pdf".
    QVERIFY(!prompter.shown().isEmpty());
    const ScriptedPrompter::Shown& asked = prompter.shown().constFirst();
    QCOMPARE(asked.kind, ScriptedPrompter::Kind::SaveFile);
    QVERIFY(asked.text.contains(QStringLiteral("*.pdf")));
    QVERIFY(asked.defaultText.endsWith(d.title + QStringLiteral(".pdf")));
    // boxTexts holds the messages shown: none on success or cancel, and exactly one on failure.
    QCOMPARE(prompter.boxTexts().size(), errorShown ? 1 : 0);
    if (errorShown)
        QVERIFY(prompter.boxTexts().constFirst().contains(QStringLiteral("letter.pdf")));
    // The folder must hold exactly the expected file, or nothing when none was expected.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    QCOMPARE(files, written.isEmpty() ? QStringList{} : QStringList{written});
    if (!written.isEmpty()) {
        QFile file(folder.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with the five bytes "%PDF-".
        QVERIFY(file.read(5) == "%PDF-");
    }
}

void PreviewTest::findsText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    // The stored text goes on page index 2, and the typed query must find it despite the
    // difference each row names.
    QTest::newRow("as stored") << QStringLiteral("جمع كل مبالغ") << QStringLiteral("جمع كل");
    QTest::newRow("Persian kaf typed for Arabic kaf")
        << QStringLiteral("جمع كل مبالغ") << QStringLiteral("جمع کل");
    QTest::newRow("Arabic yeh typed for Persian yeh")
        << QStringLiteral("شرکت ها / اشخاص") << QStringLiteral("شركت");
    QTest::newRow("Latin in another case") << QStringLiteral("Total ABC") << QStringLiteral("abc");
    // Pages print Persian digits and separators; the clerk may type either kind of digit.
    QTest::newRow("ASCII digits typed for printed ones")
        << QStringLiteral("تاريخ ۱۴۰۵/۰۹/۲۱") << QStringLiteral("1405/09/21");
    QTest::newRow("amount typed with a comma")
        << QStringLiteral("مبلغ ۱٬۲۵۰٬۰۰۰ ريال") << QStringLiteral("1,250,000");
    // The stored amount is wrapped in a left-to-right isolate and its closing mark, while the
    // clerk types it bare, so the search has to pass over these marks.
    QTest::newRow("negative amount typed plainly")
        << QStringLiteral("مانده \u2066-۷۵۰٬۰۰۰\u2069") << QStringLiteral("-750,000");
    QTest::newRow("Persian digits typed for Latin ones")
        << QStringLiteral("شماره 482/21") << QStringLiteral("۴۸۲/۲۱");
}

void PreviewTest::findsText() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    ScriptedPrompter prompter;
    // Only page index 2 carries the stored text, below the heading, so a hit has to land on that
    // page.
    const Document d = report(3, kAllCommands, 100, {{2, stored}});
    PreviewWindow window(d, prompter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("findBox"));
    box->setFocus();
    // type() is used because the queries include Persian letters and digits.
    type(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(window.currentPage(), 2);
    // The highlight is in canvas coordinates; it has to be non-empty and lie wholly inside page
    // 2's rectangle.
    const QRect mark = window.canvas()->highlightRect();
    QVERIFY(window.canvas()->pageRect(2).contains(mark));
    QVERIFY(!mark.isEmpty());
    // The mark is in view.
    const QRect view(QPoint(0, window.scrollArea()->verticalScrollBar()->value()),
                     window.scrollArea()->viewport()->size());
    // The visible region is the viewport's size placed at the current scroll offset; the highlight
    // must meet it, which proves the search scrolled to the hit.
    QVERIFY(view.intersects(mark));
    // A successful search shows no message.
    QVERIFY(prompter.boxTexts().isEmpty());
}

void PreviewTest::findGoesRoundAndTellsWhenNothingIsLeft() {
    ScriptedPrompter prompter;
    // The word appears on page indexes 1 and 3 of four pages.
    const Document d =
        report(4, kAllCommands, 100, {{1, QStringLiteral("مبلغ اول")}, {3, QStringLiteral("مبلغ دوم")}});
    PreviewWindow window(d, prompter);
    // Each call searches on from the last hit: page 1, then 3, then it wraps back to 1, with no
    // message when it wraps.
    QVERIFY(window.findNext(QStringLiteral("مبلغ")));
    QCOMPARE(window.currentPage(), 1);
    QVERIFY(window.findNext(QStringLiteral("مبلغ")));
    QCOMPARE(window.currentPage(), 3);
    QVERIFY(window.findNext(QStringLiteral("مبلغ")));
    QCOMPARE(window.currentPage(), 1);
    QVERIFY(prompter.boxTexts().isEmpty());

    // A word found nowhere returns false, shows one message naming it, clears the highlight and
    // leaves the current page on the last hit.
    QVERIFY(!window.findNext(QStringLiteral("حواله")));
    QCOMPARE(prompter.boxTexts().size(), 1);
    QVERIFY(prompter.boxTexts().constFirst().contains(QStringLiteral("حواله")));
    QVERIFY(window.canvas()->highlightRect().isEmpty());
    QCOMPARE(window.currentPage(), 1);
}

void PreviewTest::escapeCloses() {
    ScriptedPrompter prompter;
    const Document d = report(1);
    PreviewWindow window(d, prompter);
    window.show();
    // Waiting for activation puts the focus inside the window, so the Escape goes to a widget of
    // the preview.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void PreviewTest::viewerShowsThePreviewModally() {
    ScriptedPrompter prompter;
    // The viewer is reached through the returned object, which opens the preview modally in
    // show().
    auto viewer = dabir::reports::makePreviewViewer(prompter);
    const Document d = report(2);
    QString caption;
    int pages = 0;
    // The steps are queued before show() because show() runs the modal window; they record its
    // caption and count pages by jumping to the last one.
    whenModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        // If the modal widget is not a PreviewWindow, pages stays 0 and the comparison below
        // fails.
        if (auto* preview = qobject_cast<PreviewWindow*>(modal)) {
            action(*preview, "lastPageAction")->trigger();
            pages = preview->currentPage() + 1;
        }
    });
    viewer->show(d);
    // Both values were captured inside the modal steps and are compared only after show() has
    // returned.
    QCOMPARE(caption, d.title);
    QCOMPARE(pages, 2);
}

void PreviewTest::enterWalksTheFieldsToAccept() {
    InputDialogWindow dialog(treasuryRequest());
    std::optional<QMap<QString, QString>> values;
    QStringList walked;
    QString firstMonth;
    int months = 0;
    // For each of the four fields the step records the focused widget's accessible name, fills the
    // field, and presses Return to move on.
    whenModal([&](QWidget*) {
        auto* month = qobject_cast<QComboBox*>(dialog.box(2));
        months = month->count();
        firstMonth = month->currentText();
        // The empty entry belongs to the month field, which is never typed into: it takes a Down
        // key instead.
        const QStringList typed{"12", "1403/02/01", "", "1403"};
        for (int field = 0; field < 4; ++field) {
            QWidget* focused = QApplication::focusWidget();
            walked.append(focused ? focused->accessibleName() : QString());
            if (field == 2)
                QTest::keyClick(focused, Qt::Key_Down);  // one month on
            else
                QTest::keyClicks(focused, typed.at(field));
            QTest::keyClick(focused, Qt::Key_Return);
        }
        // Return on the last field moves the focus to the accept button, and Return there accepts,
        // which ends ask().
        QCOMPARE(QApplication::focusWidget(), dialog.acceptButton());
        QTest::keyClick(dialog.acceptButton(), Qt::Key_Return);
    });
    // ask() runs the dialog modally and returns the values keyed by field key, or nothing when the
    // dialog is cancelled.
    values = dialog.ask();

    QCOMPARE(walked, (QStringList{"شماره", "تاريخ", "ماه", "سال"}));
    // The month list holds twelve entries and starts on the first.
    QCOMPARE(months, 12);
    QCOMPARE(firstMonth, QStringLiteral("فروردين"));
    QVERIFY(values.has_value());
    QCOMPARE(values->value("number"), QStringLiteral("12"));
    QCOMPARE(values->value("date"), QStringLiteral("1403/02/01"));
    // The month value is the text of the chosen entry, not its index.
    QCOMPARE(values->value("month"), QStringLiteral("ارديبهشت"));
    QCOMPARE(values->value("year"), QStringLiteral("1403"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("درخواست از خزانه"));
    QCOMPARE(dialog.acceptButton()->text(), QStringLiteral("قبول"));
    QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("انصراف"));
}

void PreviewTest::firstFocusIsTheDialogsChoice() {
    InputDialog request = treasuryRequest();
    // initialFocus is an index into the fields, so 3 puts the focus on the year.
    request.initialFocus = 3;
    InputDialogWindow dialog(request);
    QString focused;
    whenModal([&](QWidget*) {
        if (QWidget* w = QApplication::focusWidget())
            focused = w->accessibleName();
    });
    // The result is not needed; the steps leave the dialog open, so whenModal rejects it.
    dialog.ask();
    QCOMPARE(focused, QStringLiteral("سال"));
}

void PreviewTest::cancelGivesNothing_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("escape") << true;
}

void PreviewTest::cancelGivesNothing() {
    QFETCH(bool, byEscape);
    InputDialogWindow dialog(treasuryRequest());
    whenModal([&](QWidget*) {
        // Text typed before cancelling must not turn into a result.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        if (byEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
    QVERIFY(!dialog.ask().has_value());
}

void PreviewTest::viewerKeepsTypedValuesBetweenRuns() {
    ScriptedPrompter prompter;
    auto viewer = dabir::reports::makePreviewViewer(prompter);
    whenModal([](QWidget*) {
        // Types "77" into the first field, the number, and then presses Return five times: four to
        // walk past the fields, left as they stand, onto the accept button and one more to accept
        // it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
        for (int field = 0; field < 4; ++field) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // askDialog gives the same kind of result as ask(): the values, or nothing on cancel.
    const auto first = viewer->askDialog(treasuryRequest());
    QVERIFY(first.has_value());
    QCOMPARE(first->value("number"), QStringLiteral("77"));

    QString offered;
    // On the second run the focused field is the number again, and its text shows what the viewer
    // now offers.
    whenModal([&](QWidget*) {
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            offered = edit->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Offering earlier values does not change cancelling: Escape still yields nothing.
    QVERIFY(!viewer->askDialog(treasuryRequest()).has_value());
    QCOMPARE(offered, QStringLiteral("77"));
}

// The two township letters ask for the same fields; what was typed for one is never offered by the other.
// Each starts empty the first time and offers only its own values after that.
void PreviewTest::eachTemplateKeepsItsOwnDialogValues() {
    ScriptedPrompter prompter;
    auto viewer = dabir::reports::makePreviewViewer(prompter);
    const dabir::reports::templates::FinanceLetterhead letterhead;
    // Both templates carry a dialog that is dereferenced here, and the two have the same field
    // count and caption, so the viewer must tell their stored values apart by something other than
    // these.
    const InputDialog pettyCash = *dabir::reports::templates::townshipPettyCashList(letterhead).dialog;
    const InputDialog refunds = *dabir::reports::templates::townshipRefundList(letterhead).dialog;
    QCOMPARE(pettyCash.fields.size(), refunds.fields.size());
    QCOMPARE(pettyCash.caption, refunds.caption);

    whenModal([&](QWidget*) {
        // The first focused field must be the date, as checked below; the loop presses Return once
        // per field and once more to accept.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("05/09/21"));
        for (int field = 0; field <= pettyCash.fields.size(); ++field)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const auto typed = viewer->askDialog(pettyCash);
    QVERIFY(typed.has_value());
    QCOMPARE(typed->value("date"), QStringLiteral("05/09/21"));

    // The refunds dialog is asked first, after the petty-cash one has been filled, and must offer
    // nothing; the petty-cash dialog is then asked again and must offer its own date.
    for (const auto& [dialog, expected] :
         {std::pair{refunds, QString()}, std::pair{pettyCash, QStringLiteral("05/09/21")}}) {
        // The placeholder stays when no line edit had focus, so such a run fails the comparison
        // and not quietly.
        QString offered = QStringLiteral("(not shown)");
        whenModal([&](QWidget*) {
            if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                offered = edit->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QVERIFY(!viewer->askDialog(dialog).has_value());
        QCOMPARE(offered, expected);
    }
}

// Creates the application object the widgets need and runs every slot of PreviewTest.
QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
