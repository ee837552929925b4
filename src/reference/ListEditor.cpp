/*
 * A fixed-size dialog that edits a two-column code and title list, kept in the table named by its
 * layout, and keeps the masolin settings row open beside it for printing. It moves between
 * browsing, where the grid leads and the main bar's keys work, and entry mode, where pending_
 * chooses whether save adds a row, stores an edit or keeps a searched-for row. entry_, pending_,
 * offeredCode_ and before_/beforeCode_ carry what the current mode started with to save, escape
 * and the unsaved-work check. Showing the dialog connects and opens both tables. Escape while
 * browsing closes the connection and hides the dialog, which also ends chooseTitle's modal run.
 */
#include "ListEditor.h"

#include "data/entry/Digits.h"
#include "data/filter/Filter.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/entry/DisplayFormats.h"
#include "platform/MenuCaption.h"
#include "reports/layout/DataSource.h"
#include "reports/templates/Templates.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"
#include "ui/bound/DatasetGrid.h"
#include "ui/bound/FieldBinding.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/KeyTable.h"
#include "ui/entry/RightAligned.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace dabir::reference {

namespace {

// The background of the code and title boxes while setBoxesOpen has them read-only.
const QColor kLockedTint(242, 240, 227);

// The columns of the settings row, as the printed list's header reads them.
const QStringList& settingsColumns() {
    static const QStringList columns = {
        QStringLiteral("ID"),        QStringLiteral("nam_dasgah1"), QStringLiteral("nam_dasgah2"),
        QStringLiteral("modirkol1"), QStringLiteral("modirkol2"),   QStringLiteral("masol1"),
        QStringLiteral("masol2"),    QStringLiteral("zihsab1"),     QStringLiteral("zihsab2"),
        QStringLiteral("sal"),       QStringLiteral("date"),        QStringLiteral("programing"),
        QStringLiteral("t"),         QStringLiteral("t2"),          QStringLiteral("t3"),
        QStringLiteral("t4"),        QStringLiteral("atbar"),       QStringLiteral("takhsis"),
        QStringLiteral("daryafti"),  QStringLiteral("pardakhti"),   QStringLiteral("mande"),
        QStringLiteral("tankha"),    QStringLiteral("shahrstan"),   QStringLiteral("image"),
        QStringLiteral("im"),        QStringLiteral("total"),       QStringLiteral("total_roz"),
        QStringLiteral("image2"),    QStringLiteral("r1"),          QStringLiteral("r2"),
        QStringLiteral("r3"),        QStringLiteral("r4"),          QStringLiteral("r5"),
        QStringLiteral("r6"),        QStringLiteral("r1_1"),        QStringLiteral("r2_2"),
        QStringLiteral("r3_3"),      QStringLiteral("r4_4"),        QStringLiteral("r5_5"),
        QStringLiteral("r6_6"),      QStringLiteral("adres"),
    };
    return columns;
}

// The code column's value as a whole number, 0 for none (a list's last code, a new entry's code).
qlonglong codeOrZero(const Dataset& list) {
    // Leading and trailing blanks are ignored: " 41 " gives 41, while an empty or non-numeric code
    // gives 0.
    bool whole = false;
    const qlonglong code = list.text(QStringLiteral("cod")).trimmed().toLongLong(&whole);
    return whole ? code : 0;
}

// The code column's value as a whole number, which it must be.
qlonglong wholeCode(const Dataset& list) {
    const QString text = list.text(QStringLiteral("cod"));
    bool whole = false;
    const qlonglong code = text.trimmed().toLongLong(&whole);
    // Throwing here stops saveEdit before it touches the list or carries a rename.
    if (!whole)
        throw errors::codeNotWhole(text);
    return code;
}

QLabel* buddyLabel(const QString& caption, QLineEdit* box, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    // Links the label to the box, so the label's mnemonic focuses it; the box's accessible name is
    // the caption without padding.
    label->setBuddy(box);
    box->setAccessibleName(caption.trimmed());
    return label;
}

QPushButton* barButton(const QString& caption, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Not a default button and never focused, so Enter in a box does not press it, and a click
    // leaves the focus where it was.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// connection_ is handed both datasets, so they must already exist when it is built. The flags give
// a title bar without system buttons.
ListEditor::ListEditor(ui::AppContext& context, ui::Forms& forms, ListEditorLayout layout, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      forms_(forms),
      layout_(std::move(layout)),
      list_(new Dataset(layout_.table, this)),
      settings_(new Dataset(QStringLiteral("masolin"), this)),
      connection_(context.session(), {settings_, list_}) {
    setObjectName(layout_.objectName);
    setWindowTitle(QString());
    // Without a caption, a screen reader names the window by the list it edits.
    setAccessibleName(layout_.heading);
    setLayoutDirection(Qt::RightToLeft);

    // The settings table is the one the main window's insert gate applies to.
    settings_->setObjectName(QStringLiteral("ADOTable1"));
    settings_->setColumns(settingsColumns());
    // Both tables identify the row to write by its key alone.
    settings_->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    list_->setObjectName(QStringLiteral("ADOTable2"));
    list_->setColumns({QStringLiteral("ID"), QStringLiteral("cod"), QStringLiteral("onvan")});
    list_->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    list_->setFiltered(true);
    // With the list sorted by code, newEntry's jump to the last row finds the highest code.
    list_->setSort(QStringLiteral("cod"));

    buildContent();
    buildKeysAndMenu();
    // A fixed size, set after the content is built.
    setFixedSize(480, 560);
}

ListEditor::~ListEditor() = default;

// --- building
// -----------------------------------------------------------------------------------------------

void ListEditor::buildContent() {
    headingLabel_ = new QLabel(layout_.heading, this);
    headingLabel_->setObjectName(QStringLiteral("HeadingLabel"));
    headingLabel_->setAlignment(Qt::AlignCenter);
    QFont headingFont = headingLabel_->font();
    headingFont.setPointSize(headingFont.pointSize() + 4);
    headingFont.setBold(true);
    headingLabel_->setFont(headingFont);

    grid_ = new ui::bound::DatasetGrid(
        context_, *list_,
        {{QStringLiteral("cod"), QStringLiteral("كد")}, {QStringLiteral("onvan"), QStringLiteral("عنوان")}},
        this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(layout_.heading);
    grid_->setColumnWidth(0, 80);
    // The viewport receives the mouse presses and the grid receives the key presses, and
    // eventFilter inspects both.
    grid_->viewport()->installEventFilter(this);
    grid_->installEventFilter(this);
    // Activating a row picks it only while chooseTitle is running; otherwise activation does
    // nothing here.
    connect(grid_, &ui::bound::DatasetGrid::rowActivated, this, context_.guard([this] {
        if (choosing_)
            chooseCurrent();
    }));

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("CountLabel"));

    boxStack_ = new QStackedWidget(this);
    // Index 0 holds the entry boxes and index 1 the search panel; enterBrowse, newEntry, editEntry
    // and search switch by these indices.
    boxStack_->addWidget(buildBoxes());
    boxStack_->addWidget(buildFilterPanel());

    barStack_ = new QStackedWidget(this);
    // Index 0 is the main bar and index 1 the save and cancel bar.
    barStack_->addWidget(buildMainBar());
    barStack_->addWidget(buildEntryBar());

    // Shown only while the list is open for choosing an entry, beside the count.
    chooseButton_ = barButton(QStringLiteral("انتخاب Enter"), QStringLiteral("ChooseButton"), this);
    connect(chooseButton_, &QPushButton::clicked, this, context_.guard([this] { chooseCurrent(); }));
    chooseButton_->hide();
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(countLabel_, 1);
    countRow->addWidget(chooseButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingLabel_);
    layout->addWidget(grid_, 1);
    layout->addLayout(countRow);
    layout->addWidget(boxStack_);
    layout->addWidget(barStack_);

    // Binding needs codeBox_ and titleBox_, which buildBoxes created above, so this must come
    // after the stacks are filled.
    binding_ = new ui::bound::FieldBinding(context_, *list_, this);
    binding_->bind(codeBox_, QStringLiteral("cod"));
    binding_->bind(titleBox_, QStringLiteral("onvan"));
    new ui::entry::KeyTable(context_, this,
                            {
                                {codeBox_, titleBox_},
                                {titleBox_, [this] { save(); }},
                            });
}

QWidget* ListEditor::buildBoxes() {
    auto* page = new QWidget(this);
    codeBox_ = new QLineEdit(page);
    codeBox_->setObjectName(QStringLiteral("CodeBox"));
    ui::entry::alignRight(codeBox_);
    // The code is a whole number of the list's int column: nine digits at most, never more than it holds.
    codeBox_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), codeBox_));
    ui::entry::acceptPersianDigits(codeBox_);
    titleBox_ = new QLineEdit(page);
    titleBox_->setObjectName(QStringLiteral("TitleBox"));
    // Caps what can be typed at kTitleLength characters.
    titleBox_->setMaxLength(kTitleLength);
    auto* form = new QFormLayout(page);
    form->addRow(buddyLabel(QStringLiteral("كد"), codeBox_, page), codeBox_);
    form->addRow(buddyLabel(QStringLiteral("عنوان"), titleBox_, page), titleBox_);
    return page;
}

QWidget* ListEditor::buildFilterPanel() {
    filterPanel_ = new QWidget(this);
    filterPanel_->setObjectName(QStringLiteral("FilterPanel"));
    auto* heading = new QLabel(QStringLiteral("فيلتر سازي "), filterPanel_);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    codeSearch_ = new QLineEdit(filterPanel_);
    codeSearch_->setObjectName(QStringLiteral("CodeSearchBox"));
    ui::entry::acceptPersianDigits(codeSearch_);
    titleSearch_ = new QLineEdit(filterPanel_);
    titleSearch_->setObjectName(QStringLiteral("TitleSearchBox"));
    auto* form = new QFormLayout;
    form->addRow(buddyLabel(QStringLiteral("كد"), codeSearch_, filterPanel_), codeSearch_);
    form->addRow(buddyLabel(QStringLiteral("عنوان"), titleSearch_, filterPanel_), titleSearch_);
    auto* layout = new QVBoxLayout(filterPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addLayout(form);
    for (QLineEdit* box : {codeSearch_, titleSearch_})
        connect(box, &QLineEdit::textChanged, this, context_.guard([this] { applySearchFilter(); }));
    return filterPanel_;
}

QWidget* ListEditor::buildMainBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("MainBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Each entry ties a caption to a member function pointer, so each button calls its handler
    // through the same guarded lambda.
    const struct {
        const char* objectName;
        QString caption;
        void (ListEditor::*handler)();
    } buttons[] = {
        {"PrintButton", QStringLiteral("F12 چاپ "), &ListEditor::print},
        {"SearchButton", QStringLiteral("F9 جستجو"), &ListEditor::search},
        {"EditButton", QStringLiteral("F6 ويرايش"), &ListEditor::editEntry},
        {"NewButton", QStringLiteral("F5  جديد "), &ListEditor::newEntry},
        {"DeleteButton", QStringLiteral("F7 حذف "), &ListEditor::removeEntry},
        {"ExitButton", QStringLiteral("Esc  خروج "), &ListEditor::escape},
    };
    for (const auto& b : buttons) {
        QPushButton* button = barButton(b.caption, QString::fromLatin1(b.objectName), bar);
        connect(button, &QPushButton::clicked, this,
                context_.guard([this, handler = b.handler] { (this->*handler)(); }));
        row->addWidget(button);
    }
    return bar;
}

QWidget* ListEditor::buildEntryBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("EntryBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    saveButton_ = barButton(QStringLiteral(" F2 ثبت "), QStringLiteral("SaveButton"), bar);
    connect(saveButton_, &QPushButton::clicked, this, context_.guard([this] { save(); }));
    QPushButton* cancel = barButton(QStringLiteral(" Escانصراف"), QStringLiteral("CancelButton"), bar);
    connect(cancel, &QPushButton::clicked, this, context_.guard([this] { escape(); }));
    row->addStretch();
    row->addWidget(saveButton_);
    row->addWidget(cancel);
    row->addStretch();
    return bar;
}

QAction* ListEditor::addKeyAction(const QString& name, const QKeySequence& key,
                                  void (ListEditor::*handler)()) {
    auto* action = new QAction(name, this);
    action->setObjectName(name);
    action->setShortcut(key);
    // A window shortcut, so the key works wherever the focus is inside the dialog.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, context_.guard([this, handler] { (this->*handler)(); }));
    addAction(action);
    return action;
}

// The function keys act wherever the focus is inside the window; those of the main bar only while it shows.
// The context menu of the window and of the grid offers the two sort orders.
void ListEditor::buildKeysAndMenu() {
    // Kept together so enterEntry and enterBrowse can switch the main bar's keys off and on; save
    // and escape stay live in both modes.
    mainBarKeys_ = {
        addKeyAction(QStringLiteral("PrintKey"), QKeySequence(Qt::Key_F12), &ListEditor::print),
        addKeyAction(QStringLiteral("SearchKey"), QKeySequence(Qt::Key_F9), &ListEditor::search),
        addKeyAction(QStringLiteral("EditKey"), QKeySequence(Qt::Key_F6), &ListEditor::editEntry),
        addKeyAction(QStringLiteral("NewKey"), QKeySequence(Qt::Key_F5), &ListEditor::newEntry),
        addKeyAction(QStringLiteral("DeleteKey"), QKeySequence(Qt::Key_F7), &ListEditor::removeEntry),
    };
    addKeyAction(QStringLiteral("SaveKey"), QKeySequence(Qt::Key_F2), &ListEditor::save);
    addKeyAction(QStringLiteral("EscapeKey"), QKeySequence(Qt::Key_Escape), &ListEditor::escape);

    sortMenu_ = new QMenu(this);
    sortMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* byCode = sortMenu_->addAction(QStringLiteral("&مرتب سازي براساس - كد  "));
    byCode->setObjectName(QStringLiteral("SortByCode"));
    connect(byCode, &QAction::triggered, this,
            context_.guard([this] { list_->setSort(QStringLiteral("cod")); }));
    // The second item names a township column no list has; it sorts by the entry's title, the list's only
    // name.
    QAction* byTitle = sortMenu_->addAction(QStringLiteral("&مرتب سازي براساس - نام شهرستان         "));
    byTitle->setObjectName(QStringLiteral("SortByTitle"));
    connect(byTitle, &QAction::triggered, this,
            context_.guard([this] { list_->setSort(QStringLiteral("onvan")); }));
    platform::keepWordsWhole(*sortMenu_);
    // The menu pops up at the point clicked, mapped from whichever of the two widgets was clicked.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(grid_)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { sortMenu_->popup(w->mapToGlobal(at)); });
    }
}

// --- showing and closing
// ------------------------------------------------------------------------------------

void ListEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show sent by the window system is skipped; only a show asked for by the program re-centres
    // the dialog and reopens the tables.
    if (event->spontaneous())
        return;
    centreOnScreen();
    context_.run([this] { showSequence(); });
}

void ListEditor::centreOnScreen() {
    // With no primary screen, the dialog stays where it was.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ListEditor::showSequence() {
    boxStack_->setCurrentIndex(0);
    barStack_->setCurrentIndex(0);
    enterBrowse();
    openTables();
    // The count is read after openTables, so it reflects the freshly opened list with no filter.
    countLabel_->setText(QStringLiteral("تعداد ركورد ها :") + entry::formatAmount(list_->recordCount()));
}

void ListEditor::openTables() {
    // Connects before either table opens. The filter is cleared before opening, and the current
    // sort is reapplied once the list is open.
    connection_.connect();
    list_->setFilter(QString());
    list_->open();
    list_->setSort(list_->sort());
    settings_->open();
}

void ListEditor::closeConnection() {
    connection_.close();
}

// The window goes only through its exit action.
void ListEditor::closeEvent(QCloseEvent* event) {
    // Spontaneous closes, such as one from the window system, are refused; a close() from code
    // still goes through.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ListEditor::reject() {
    // Routes the dialog's own Esc handling to escape, so it only hides after leaving entry mode
    // first.
    context_.run([this] { escape(); });
}

void ListEditor::escape() {
    // Browsing: the connection closes and the dialog hides. In entry mode, escape instead drops
    // the pending row, clears any search filter and returns to browsing.
    if (!entry_) {
        closeConnection();
        hide();
        return;
    }
    list_->cancel();
    list_->setFilter(QString());
    enterBrowse();
}

// A press on the grid leaves a pending new row or edit before the grid moves the list: typed work is asked
// about first, and a clerk who stays keeps it and the grid does not move.
bool ListEditor::eventFilter(QObject* watched, QEvent* event) {
    // While choosing and browsing, Enter on the grid picks the row and is consumed, so the grid
    // does not act on it.
    if (watched == grid_ && choosing_ && !entry_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            context_.run([this] { chooseCurrent(); });
            return true;
        }
    }
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress && list_->isOpen() &&
        (list_->state() == Dataset::State::Edit || list_->state() == Dataset::State::Insert)) {
        // If the clerk chooses to stay with the work, the press is consumed. Otherwise any row
        // still pending is cancelled, and the grid gets the press.
        bool goOn = false;
        context_.run([&] { goOn = settleUnsavedWork(); });
        if (!goOn)
            return true;
        list_->cancel();
    }
    return QDialog::eventFilter(watched, event);
}

bool ListEditor::hasUnsavedWork() const {
    // Browsing, or a closed list, never has work to lose. Typed text not yet committed from a box
    // always counts.
    if (!entry_ || !list_->isOpen())
        return false;
    if (binding_->hasPending())
        return true;
    switch (list_->state()) {
        case Dataset::State::Edit:
            return pending_ == Pending::Edit;
        case Dataset::State::Insert:
            // The code the editor offered is not the clerk's work; a title or another code is.
            return !list_->text(QStringLiteral("onvan")).isEmpty() ||
                   list_->text(QStringLiteral("cod")) != offeredCode_;
        default:
            return false;
    }
}

// The current entry as a question names it: "12 - اداري".
QString ListEditor::currentEntryText() const {
    return list_->text(QStringLiteral("cod")) + QStringLiteral(" - ") + list_->text(QStringLiteral("onvan"));
}

bool ListEditor::settleUnsavedWork() {
    if (!hasUnsavedWork())
        return true;
    // The save callback reports success only if save left entry mode. A save that warned about a
    // missing or duplicate code stays in entry mode, so the clerk is not moved on.
    return ui::askToKeepWork(
        context_.prompter(),
        QStringLiteral(
            "این ردیف فهرست ثبت نشده و تغییرات آن از دست می‌رود. پیش از ادامه ثبت شود؟") +
            QLatin1Char('\n') + currentEntryText(),
        [this] {
            save();
            return !entry_;  // a save that stored the entry returns to browsing
        },
        [this] { escape(); });
}

// --- choosing
// -----------------------------------------------------------------------------------------------

std::optional<QString> ListEditor::chooseTitle() {
    choosing_ = true;
    chosen_.reset();
    chooseButton_->show();
    // Runs the dialog modally until it hides, either through escape or after chooseCurrent.
    ui::showModal(this);
    choosing_ = false;
    chooseButton_->hide();
    // Hands back the chosen title, or nullopt when the dialog closed without a choice, and leaves
    // chosen_ empty for the next run.
    return std::exchange(chosen_, std::nullopt);
}

void ListEditor::chooseCurrent() {
    // Nothing is chosen during entry, from a closed or empty list, or outside chooseTitle.
    if (!choosing_ || entry_ || !list_->isOpen() || list_->isEmpty())
        return;
    chosen_ = list_->text(QStringLiteral("onvan"));
    escape();
}

// --- states
// -------------------------------------------------------------------------------------------------

// Browsing: boxes locked, main bar and its keys, the grid in charge. A save key pressed while browsing finds
// nothing pending but a selection, which keeps the current row.
void ListEditor::enterBrowse() {
    entry_ = false;
    // Select makes a save key pressed while browsing harmless: saveSelect just relocates the
    // current row.
    pending_ = Pending::Select;
    setBoxesOpen(false);
    boxStack_->setCurrentIndex(0);
    grid_->setEnabled(true);
    barStack_->setCurrentIndex(0);
    for (QAction* key : mainBarKeys_) key->setEnabled(true);
    // The grid takes the focus so the arrow keys and Enter act on the list at once.
    grid_->setFocus(Qt::OtherFocusReason);
}

void ListEditor::enterEntry() {
    // The box page and the pending kind are left to the caller, which sets them next.
    entry_ = true;
    setBoxesOpen(true);
    grid_->setEnabled(false);
    barStack_->setCurrentIndex(1);
    for (QAction* key : mainBarKeys_) key->setEnabled(false);
}

void ListEditor::setBoxesOpen(bool open) {
    for (QLineEdit* box : {codeBox_, titleBox_}) {
        box->setReadOnly(!open);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, open ? QColor(Qt::white) : kLockedTint);
        box->setPalette(palette);
    }
}

// --- actions
// ------------------------------------------------------------------------------------------------

void ListEditor::newEntry() {
    // The last row holds the highest code only under the code sort; after a title sort, it holds
    // the code of the last title. A last code of 41 offers "42", and one that is not a whole
    // number offers "1".
    list_->last();
    const qlonglong lastCode = codeOrZero(*list_);
    enterEntry();
    boxStack_->setCurrentIndex(0);
    pending_ = Pending::New;
    list_->append();
    // Remembered so hasUnsavedWork can tell the offered code from one the clerk typed.
    offeredCode_ = QString::number(lastCode + 1);
    list_->setValue(QStringLiteral("cod"), offeredCode_);
    codeBox_->setFocus(Qt::OtherFocusReason);
    saveButton_->setText(QStringLiteral(" F2 ثبت "));
}

void ListEditor::editEntry() {
    enterEntry();
    // The old code and title are kept for carryRename, and the numeric code to tell a rename from
    // a change of code.
    before_ = {list_->text(QStringLiteral("cod")), list_->text(QStringLiteral("onvan"))};
    beforeCode_ = codeOrZero(*list_);
    boxStack_->setCurrentIndex(0);
    pending_ = Pending::Edit;
    codeBox_->setFocus(Qt::OtherFocusReason);
    saveButton_->setText(QStringLiteral(" F2 ثبت "));
}

void ListEditor::search() {
    // Uses entry mode to hide the main bar, but keeps the boxes locked and the grid usable, and
    // shows the search panel. Save then keeps the row found.
    enterEntry();
    pending_ = Pending::Select;
    setBoxesOpen(false);
    boxStack_->setCurrentIndex(1);
    grid_->setEnabled(true);
    applySearchFilter();
    saveButton_->setText(QStringLiteral("انتخاب ركورد"));
    codeSearch_->setFocus(Qt::OtherFocusReason);
}

QString ListEditor::searchFilter(const QString& code, const QString& title) {
    QString filter;
    // Code "12" and title "x" give the code comparison joined by " and " to onvan like '*x*'.
    // Either part is left out when its box is empty, and both empty clears the filter.
    if (!code.isEmpty())
        filter +=
            QStringLiteral("Cod  =") +
            dabir::filter::typedTextLiteral(dabir::entry::asciiDigits(code));  // compared, never read as more
    if (!title.isEmpty()) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        filter += QStringLiteral("onvan like ") +
                  dabir::filter::quotedLiteral(QLatin1Char('*') + title + QLatin1Char('*'));
    }
    return filter;
}

void ListEditor::applySearchFilter() {
    list_->setFilter(searchFilter(codeSearch_->text(), titleSearch_->text()));
}

void ListEditor::removeEntry() {
    // Deletes only from an open, non-empty list, and only after the clerk confirms the named row.
    if (list_->isOpen() && !list_->isEmpty() &&
        context_.prompter().confirmDelete(QStringLiteral("آيا رکورد فعلي حذف شود ؟") + QLatin1Char('\n') +
                                          currentEntryText()))
        list_->remove();
}

void ListEditor::print() {
    const ListReport report{layout_.reportHeading, list_, settings_};
    // A preview_ hook, when set, takes the report instead of the report window.
    if (preview_) {
        preview_(report);
    } else {
        const reports::DatasetSource list(*list_);
        const reports::DatasetSource settings(*settings_);
        context_.showReport(reports::templates::referenceList(report.heading),
                            {{QLatin1String(reports::templates::kList), &list},
                             {QLatin1String(reports::templates::kSettings), &settings}});
    }
    // Both tables are reopened after printing, and the list's sort reapplied, so the grid reads
    // them afresh.
    settings_->close();
    settings_->open();
    list_->close();
    list_->open();
    list_->setSort(list_->sort());
}

void ListEditor::flashSavingNotice() {
    // Shows the notice only if that window is available from forms_.
    if (QWidget* notice = forms_.window(ui::names::kSavingNotice))
        notice->show();
}

QVariant ListEditor::currentKey() const {
    return list_->value(QStringLiteral("ID"));
}

// --- save
// ---------------------------------------------------------------------------------------------------

void ListEditor::save() {
    // pending_ is set by newEntry, editEntry, search and enterBrowse, so this dispatch follows
    // whichever of them ran last.
    switch (pending_) {
        case Pending::New:
            saveNew();
            break;
        case Pending::Edit:
            saveEdit();
            break;
        case Pending::Select:
            saveSelect();
            break;
    }
}

void ListEditor::saveNew() {
    codeBox_->setFocus(Qt::OtherFocusReason);
    // Moves typed text from the boxes into the row before it is read.
    binding_->commit();
    const qlonglong code = codeOrZero(*list_);
    const QString title = list_->text(QStringLiteral("onvan"));
    // A code of 0, or one that is not a whole number, or an empty title, leaves the clerk in entry
    // mode with a warning.
    if (code <= 0 || title.isEmpty()) {
        context_.prompter().warning(QStringLiteral("لطفا کد و عنوان را وارد کنید"));
        return;
    }
    // The typed row is dropped, and the list is filtered to the new code to check for duplicates.
    list_->cancel();
    list_->setFilter(QStringLiteral("cod = ") + QString::number(code));
    if (list_->recordCount() > 0) {
        context_.prompter().warning(QStringLiteral("كد تكراري ميباشد"));
        list_->setFilter(QString());
        // On a duplicate, a fresh empty row is appended for retyping, and the offered code is
        // forgotten so any code typed now counts as work.
        list_->append();
        offeredCode_.clear();
        codeBox_->setFocus(Qt::OtherFocusReason);
        return;
    }
    list_->setFilter(QString());
    // The row is appended again with the checked values, after the duplicate filter has been
    // cleared.
    list_->append();
    list_->setValue(QStringLiteral("cod"), QString::number(code));
    list_->setValue(QStringLiteral("onvan"), title);
    titleBox_->setFocus(Qt::OtherFocusReason);
    flashSavingNotice();
    list_->refresh();
    enterBrowse();
}

void ListEditor::saveEdit() {
    codeBox_->setFocus(Qt::OtherFocusReason);
    titleBox_->setFocus(Qt::OtherFocusReason);
    binding_->commit();
    const QVariant key = currentKey();
    const qlonglong code = wholeCode(*list_);
    const EntryTexts after{QString::number(code), list_->text(QStringLiteral("onvan"))};
    // Same code: only the title may have changed, so the rename goes to the copies without a
    // duplicate check.
    if (code == beforeCode_) {
        carryRename(connection_.connection(), layout_.copies, before_, after);
        flashSavingNotice();
        list_->refresh();
        enterBrowse();
        return;
    }
    // A new code is checked like a new entry. The edit is cancelled and the row found again by its
    // ID, since the duplicate filter moved the list off it.
    list_->cancel();
    list_->setFilter(QStringLiteral("cod = ") + QString::number(code));
    if (list_->recordCount() > 0) {
        context_.prompter().warning(QStringLiteral("كد تكراري ميباشد"));
        list_->setFilter(QString());
        list_->locate(QStringLiteral("ID"), key);
        codeBox_->setFocus(Qt::OtherFocusReason);
        return;
    }
    list_->setFilter(QString());
    list_->locate(QStringLiteral("ID"), key);
    list_->edit();
    // The values come from after, since the cancel above dropped the committed edit.
    list_->setValue(QStringLiteral("cod"), after.code);
    list_->setValue(QStringLiteral("onvan"), after.title);
    carryRename(connection_.connection(), layout_.copies, before_, after);
    titleBox_->setFocus(Qt::OtherFocusReason);
    flashSavingNotice();
    list_->refresh();
    enterBrowse();
}

void ListEditor::saveSelect() {
    // The row the search landed on is found again by ID once the filter is lifted, so browsing
    // resumes on it.
    const QVariant key = currentKey();
    list_->setFilter(QString());
    list_->locate(QStringLiteral("ID"), key);
    enterBrowse();
}

}  // namespace dabir::reference
