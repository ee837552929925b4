/*
 * Finds letters of the register by typed values and opens the chosen one in the letter window of
 * its kind. Seven boxes and a page-words box feed rebuildFilter through a zero-interval
 * single-shot timer. rebuildFilter turns the boxes into a filter string with filterText and a set
 * of linked words, both set on the dataset over name_varede. That dataset starts read-only;
 * askForCode lifts this only for the account's search code, and only then do the menu's delete and
 * Ctrl+Delete remove a letter. Each show made by the program clears the boxes, opens the dataset
 * and filters again.
 */
#include "RecordSearchWindow.h"

#include "DeletedLettersWindow.h"
#include "HistoryTexts.h"

#include "LetterTexts.h"
#include "LetterWindow.h"
#include "RecordSearchTexts.h"
#include "data/Dataset.h"
#include "data/entry/Digits.h"
#include "data/entry/LetterDeletion.h"
#include "data/filter/Filter.h"
#include "data/pages/PageTexts.h"
#include "ui/AccountSettings.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"
#include "ui/bound/DatasetGrid.h"
#include "ui/entry/DigitInput.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace dabir::letters {

namespace {

namespace t = search_texts;
using ui::bound::DisplayFormat;
using ui::bound::GridColumn;

// Each column is a dataset column, its header and an optional display format; noe_name holds the
// kind (1 or 2) that showLetter reads.
QVector<GridColumn> gridColumns() {
    return {
        {QStringLiteral("shomare_andikator"), t::kColIndicator},
        {QStringLiteral("date_sabt"), t::kColRegDate},
        {QStringLiteral("shomare_name"), t::kColNumber},
        {QStringLiteral("tarikh_name"), t::kColDate},
        {QStringLiteral("shohrat_nam"), t::kColName},
        {QStringLiteral("mozoe"), t::kColSubject},
        {QStringLiteral("mablagh"), t::kColAmount, DisplayFormat::Amount},
        {QStringLiteral("onvan_vahed"), t::kColSender},
        {QStringLiteral("onvan_girande"), t::kColReceiver},
        {QStringLiteral("noe_name"), t::kColKind},
        {QStringLiteral("user_sabt"), t::kColUser},
        {QStringLiteral("date_sabt"), t::kColRegDate},
        {QStringLiteral("time_sabt"), t::kColRegTime, DisplayFormat::TimeOfDay},
        {QStringLiteral("sal"), t::kColYear},
    };
}

}  // namespace

// CustomizeWindowHint with only WindowTitleHint asks for a title bar with no window buttons
// hinted; the cancel button and closeWindow close the window.
RecordSearchWindow::RecordSearchWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      context_(context),
      forms_(forms),
      letters_(new Dataset(QStringLiteral("name_varede"), this)),
      grid_(new ui::bound::DatasetGrid(context, *letters_, gridColumns(), this)),
      menu_(new QMenu(this)) {
    setObjectName(ui::names::kRecordSearch);
    setWindowTitle(t::kTitle);
    setLayoutDirection(Qt::RightToLeft);
    letters_->setObjectName(QStringLiteral("ADOTable1"));
    // Nothing is deleted until the page has been opened with the site's code.
    letters_->setReadOnly(true);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(t::kGridName);
    // The filter catches Ctrl+Delete on the grid; see eventFilter.
    grid_->installEventFilter(this);
    // Typing filters at once, but keys that arrive while a large register is being filtered are taken
    // together: one filter for the text they leave, not one per key.
    refilter_ = new QTimer(this);
    refilter_->setSingleShot(true);
    // A zero interval fires once pending events are handled. Each key already queued restarts the
    // active timer, so a burst of typing ends in one rebuildFilter.
    refilter_->setInterval(0);
    connect(refilter_, &QTimer::timeout, this, context_.guard([this] { rebuildFilter(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);

    const QString labels[BoxCount] = {t::kColIndicator, t::kColRegDate, t::kColNumber, t::kBoxDate,
                                      t::kBoxName,      t::kColSubject, t::kColAmount};
    auto* boxes = new QGridLayout;
    for (int b = 0; b < BoxCount; ++b) {
        auto* label = new QLabel(labels[b], this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Edit%1").arg(b + 1));
        box->setAccessibleName(labels[b].trimmed());
        label->setBuddy(box);
        if (b != Name && b != Subject)
            ui::entry::acceptPersianDigits(box);
        // Three label-and-box pairs per row. For example, b = 4 (the name box) gives row 1,
        // columns 2 and 3, and b = 6 (the amount box) gives row 2, column 0.
        const int row = b / 3;
        const int column = (b % 3) * 2;
        boxes->addWidget(label, row, column);
        boxes->addWidget(box, row, column + 1);
        connect(box, &QLineEdit::textChanged, this, [this] {
            // showing_ is set while showSteps clears the boxes, so clearing them starts no filter
            // of its own.
            if (!showing_)
                refilter_->start();
        });
        boxes_ << box;
    }
    pageWords_ = new QLineEdit(this);
    pageWords_->setObjectName(QStringLiteral("PageWordsBox"));
    pageWords_->setAccessibleName(t::kBoxPageWords);
    pageWords_->setPlaceholderText(t::kPageWordsHint);
    pageWords_->setMaxLength(200);
    auto* pageWordsLabel = new QLabel(t::kBoxPageWords, this);
    pageWordsLabel->setBuddy(pageWords_);
    // With seven boxes, BoxCount / 3 is row 2: the page-words box sits beside the amount box and
    // spans the last three columns.
    boxes->addWidget(pageWordsLabel, BoxCount / 3, 2);
    boxes->addWidget(pageWords_, BoxCount / 3, 3, 1, 3);
    connect(pageWords_, &QLineEdit::textChanged, this, [this] {
        if (!showing_)
            refilter_->start();
    });
    layout->addLayout(boxes);

    auto* buttons = new QHBoxLayout;
    auto* search = new QPushButton(t::kSearchButton, this);
    search->setDefault(true);  // Enter in a box searches
    auto* show = new QPushButton(t::kShowLetter, this);
    auto* cancel = new QPushButton(t::kCancel, this);
    auto* deleted = new QPushButton(history_texts::kDeletedButton, this);
    deleted->setObjectName(QStringLiteral("DeletedLettersButton"));
    // With autoDefault off, focus on this button does not take over Enter from the search button.
    deleted->setAutoDefault(false);
    for (QPushButton* b : {search, show, cancel, deleted}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(search, &QPushButton::clicked, this, context_.guard([this] { rebuildFilter(); }));
    connect(show, &QPushButton::clicked, this, context_.guard([this] { showLetter(); }));
    connect(deleted, &QPushButton::clicked, this, context_.guard([this] { showDeletedLetters(); }));
    connect(grid_, &ui::bound::DatasetGrid::rowActivated, this, context_.guard([this] { showLetter(); }));
    connect(cancel, &QPushButton::clicked, this, context_.guard([this] { closeWindow(); }));
    // Enter in a search box presses the default button, as in a dialog.
    for (QLineEdit* box : std::as_const(boxes_))
        connect(box, &QLineEdit::returnPressed, search, &QPushButton::click);
    connect(pageWords_, &QLineEdit::returnPressed, search, &QPushButton::click);

    // The grid's right-click menu: ask for the code that makes the letters editable, or delete the
    // current letter.
    menu_->addAction(t::kEditPage, this, context_.guard([this] { askForCode(); }));
    menu_->addAction(t::kDeleteRecord, this, context_.guard([this] { deleteLetter(); }));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
    resize(900, 560);
}

// True while a rebuild is queued and not yet run, for example right after a key has been typed.
bool RecordSearchWindow::filterPending() const {
    return refilter_->isActive();
}

// Deletion needs the dataset writable, which only askForCode's accepted code makes it.
bool RecordSearchWindow::deletionAllowed() const {
    return !letters_->readOnly();
}

namespace {

// The Like pattern of a text anywhere in a column, as a literal of the filter language.
QString containing(const QString& text) {
    // For example, "abc" becomes the quoted literal of *abc*.
    return dabir::filter::quotedLiteral(QLatin1Char('*') + text + QLatin1Char('*'));
}

}  // namespace

// Builds the filter from the box texts in box order, skips empty boxes and joins the others with "
// and ". Texts beyond BoxCount are ignored, and missing trailing ones count as empty. For example,
// indicator "12" and amount "5000" give shomare_andikator =  followed by the text literal of 12,
// then and mablagh = followed by the number literal of 5000.
QString RecordSearchWindow::filterText(const QStringList& texts) {
    // Indexed by box number, so the indicator, registration-date, number and date boxes must stay
    // the first four boxes, in this order.
    static const QString exact[] = {QStringLiteral("shomare_andikator =  "), QStringLiteral("date_sabt ="),
                                    QStringLiteral("shomare_name ="), QStringLiteral("tarikh_name =")};
    QString filter;
    for (int b = 0; b < BoxCount && b < texts.size(); ++b) {
        // Numbers and dates are stored with ASCII digits; a Persian keyboard types others. Like folds them
        // itself.
        const QString text = b == Name || b == Subject ? texts[b] : dabir::entry::asciiDigits(texts[b]);
        // Tested after digit folding, so a box of only spaces still takes part, while an empty box
        // adds nothing.
        if (text.isEmpty())
            continue;
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        switch (b) {
            case Indicator:
            case RegistrationDate:
            case Number:
            case Date:
                // Between apostrophes as typed; a typed apostrophe is refused with the layer's error, so that
                // the box can only ever be compared, never add conditions of its own.
                filter += exact[b] + dabir::filter::typedTextLiteral(text);
                break;
            case Name:
                filter += QStringLiteral("shohrat_nam  Like  ") + containing(text);
                break;
            case Subject:
                filter += QStringLiteral("mozoe  Like  ") + containing(text);
                break;
            case Amount:
                // The amount goes through the number literal, so it is compared as a number, not
                // as text.
                filter += QStringLiteral("mablagh =") + dabir::filter::typedNumberLiteral(text);
                break;
        }
    }
    return filter;
}

void RecordSearchWindow::rebuildFilter() {
    // Stopped first, so that a queued rebuild does not run again after this one.
    refilter_->stop();
    // Before the first show, or after closing, there is nothing to filter.
    if (!letters_->isOpen())
        return;
    QStringList texts;
    for (QLineEdit* box : std::as_const(boxes_)) texts << box->text();
    // Words too short to look for leave the list as the other boxes make it, until a longer one is typed.
    const QStringList words = pages::searchWords(pageWords_->text());
    // No usable words clears any earlier word restriction instead of keeping it.
    letters_->setLinkedWords(words.isEmpty() ? std::nullopt
                                             : std::optional(pages::lettersWithPageWords(words)));
    letters_->setFilter(filterText(texts));
    letters_->setFiltered(true);
}

void RecordSearchWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows, such as being restored by the window system, keep the clerk's boxes and
    // filter; only a show called by the program resets them.
    if (event->spontaneous())
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    context_.run([this] { showSteps(); });
}

void RecordSearchWindow::showSteps() {
    // The connection string is taken at each show, so the session's current register is the one
    // searched.
    letters_->setConnectionString(context_.session().connectionString());
    showing_ = true;
    for (QLineEdit* box : std::as_const(boxes_)) box->clear();
    pageWords_->clear();
    showing_ = false;
    letters_->open();
    rebuildFilter();
    // Sized once at the first show; the precision of 50 makes resizeColumnsToContents measure only
    // a sample of rows.
    if (!columnsSized_) {
        // Widths from the first rows the grid shows (a sample, so a large register costs nothing more);
        // the user's own widths are kept after that.
        grid_->horizontalHeader()->setResizeContentsPrecision(50);
        grid_->resizeColumnsToContents();
        columnsSized_ = true;
    }
}

void RecordSearchWindow::showLetter() {
    if (!letters_->isOpen() || letters_->isEmpty())
        return;
    // Any kind other than 1 (the incoming window) or 2 (the outgoing window) leaves the search as
    // it is.
    const int kind = letters_->value(QStringLiteral("noe_name")).toInt();
    if (kind != 1 && kind != 2)
        return;
    auto* wanted =
        forms_.find<LetterWindow>(kind == 1 ? ui::names::kIncomingLetters : ui::names::kOutgoingLetters);
    auto* other =
        forms_.find<LetterWindow>(kind == 1 ? ui::names::kOutgoingLetters : ui::names::kIncomingLetters);
    if (!wanted)
        return;
    // Taken while the grid still stands on the chosen row, before any question is asked.
    const QVariant id = letters_->value(QStringLiteral("ID"));
    // A letter being written in either window is settled first; a clerk who stays there keeps it.
    if (other && other->isVisible() && !other->closeWindow())
        return;
    if (wanted->isVisible() && !wanted->settleUnsavedWork())
        return;
    ui::showModeless(wanted);
    // The letter is located once the window is shown, and the position label is refreshed after
    // it.
    wanted->locateLetter(id);
    wanted->refreshPosition();
    hide();
}

void RecordSearchWindow::askForCode() {
    const std::optional<QString> typed = context_.prompter().inputSecret(t::kCodeTitle, t::kCodePrompt);
    // Any failure makes the letters read-only again, so a wrong code also takes back editing
    // granted earlier.
    if (typed && !typed->isEmpty() && ui::AccountSettings::load().isSearchCode(*typed)) {
        letters_->setReadOnly(false);
        return;
    }
    letters_->setReadOnly(true);
    context_.prompter().show(
        {platform::Prompter::Icon::None, {}, t::kWrongCode, platform::Prompter::Buttons::Ok});
}

// The letters deleted in the working year; one the administrator puts back shows in the search at once.
DeletedLettersWindow* RecordSearchWindow::deletedLettersWindow() {
    // Made at the first asking, with this window as its parent.
    if (!deletedWindow_)
        deletedWindow_ = new DeletedLettersWindow(context_, this);
    return deletedWindow_;
}

void RecordSearchWindow::showDeletedLetters() {
    deletedLettersWindow()->showDeleted();
    // Refreshed afterwards, so a letter the administrator put back shows in the grid at once.
    if (letters_->isOpen())
        letters_->refresh();
}

void RecordSearchWindow::deleteLetter() {
    if (letters_->readOnly()) {
        context_.prompter().show(
            {platform::Prompter::Icon::None, {}, t::kDeleteNeedsEditMode, platform::Prompter::Buttons::Ok});
        return;
    }
    if (!letters_->isOpen() || letters_->isEmpty())
        return;
    // Asked only when the letters are writable, open and not empty.
    if (confirmDeletion(t::kDeleteQuestion))
        entry::deleteCurrentLetter(*letters_);
}

// The question names the letter the grid stands on; No is its default.
bool RecordSearchWindow::confirmDeletion(const QString& question) {
    // The grid's current indicator and year are read here, at the time of asking.
    return context_.prompter().confirmDelete(
        texts::aboutLetter(question, letters_->text(QStringLiteral("shomare_andikator")),
                           letters_->text(QStringLiteral("sal"))));
}

void RecordSearchWindow::closeWindow() {
    // Closing the dataset on cancel means the next show reopens it and filters afresh.
    letters_->close();
    hide();
}

void RecordSearchWindow::closeEvent(QCloseEvent* event) {
    letters_->close();
    event->accept();
}

bool RecordSearchWindow::eventFilter(QObject* watched, QEvent* event) {
    // The grid's own delete key: the platform's question, and only while the page is editable.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl+Delete is taken. Plain Delete goes on to the grid, and the taken key is
        // consumed even when the letters are read-only and nothing is deleted.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            context_.run([this] {
                if (letters_->readOnly() || !letters_->isOpen() || letters_->isEmpty())
                    return;
                if (confirmDeletion(t::kDeleteQuestion))
                    entry::deleteCurrentLetter(*letters_);
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dabir::letters
