/*
 * Runs the petty-cash ledger window: a grid over the tankha_varizi table, a strip with the current
 * row's registration stamp, a button bar, and a hidden date panel used before printing. Row entry
 * is a step machine of six context menus, one per grid column from list code to settlement, and
 * the menu in force owns the grid's Enter, F7 and Esc. Each Enter commits the cell, moves to the
 * next column and installs the next menu; the last step stamps, saves and re-reads the table.
 * Navigation and closing first settle unsaved edits with the clerk. Printing filters the rows by a
 * checked date range before running a template.
 */
#include "PettyCashWindow.h"

#include "FinanceRun.h"
#include "FinanceTexts.h"

#include "Amounts.h"
#include "FinanceDateBoxes.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/entry/RegistrationStamp.h"
#include "data/filter/Filter.h"
#include "reference/ListEditor.h"
#include "reference/TitleFit.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/UnsavedWork.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"
#include "ui/bound/DatasetGrid.h"
#include "ui/bound/FieldBinding.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dabir::finance {

namespace {

// Row key; completeRow reads it to find the row to return to after re-reading the table.
const QString kId = QStringLiteral("ID");
const QString kTownshipColumn = QStringLiteral("nam_shahrestan");

// Where the print menu opens, on the screen.
const QPoint kPrintMenuPosition(680, 530);

// The date column's mask "yy/mm/dd": the year and month digits may stay blank, the day's two are required.
const QString kDateMask = QStringLiteral("00/00/99;_");

// Bar buttons take no focus and are never default, so Enter in the grid or a date box never
// presses one and the grid keeps the keys its menu gives it.
QPushButton* barButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// True only for a Return or keypad Enter key press; other event types are never cast to QKeyEvent.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

PettyCashWindow::PettyCashWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      forms_(forms),
      rows_(new Dataset(QStringLiteral("tankha_varizi"), this)),
      settings_(makeSettingsTable(this)),
      connection_(context.session(), {rows_, settings_}) {
    setObjectName(ui::names::kPettyCash);
    setWindowTitle(QString());
    setAccessibleName(texts::kPettyCashHeading.trimmed());
    setLayoutDirection(Qt::RightToLeft);
    rows_->setObjectName(QStringLiteral("ADOTable1"));
    // Filtering is switched on so that the date range printChosenReport sets, and the empty filter
    // showSequence sets, take effect.
    rows_->setFiltered(true);
    rows_->setTextOrder(Dataset::TextOrder::Persian);
    settings_->setObjectName(QStringLiteral("ADOTable2"));
    buildContent();
    // Made after buildContent, because fromDate_ and toDate_ exist only once buildDatePanel has
    // run.
    dates_ =
        std::make_unique<FinanceDateBoxes>(context_, std::initializer_list<QLineEdit*>{fromDate_, toDate_});
    buildMenus();
    // installMenu reads the menu keys that buildMenus fills, so that call must come first.
    installMenu(1);
    resize(780, 540);
}

PettyCashWindow::~PettyCashWindow() = default;

// --- building
// -----------------------------------------------------------------------------------------------

void PettyCashWindow::buildContent() {
    auto* heading = new QLabel(texts::kPettyCashHeading, this);
    heading->setObjectName(QStringLiteral("HeadingLabel"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFont.pointSize() + 4);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    // focusColumn and setColumnHidden address the grid's columns by position, so this list's order
    // must stay in step with the column constants ListCode through Balance.
    grid_ = new ui::bound::DatasetGrid(context_, *rows_,
                                       {{QStringLiteral("sh_fehrest"),
                                         texts::kColumnList,
                                         ui::bound::DisplayFormat::Plain,
                                         {},
                                         {},
                                         {},
                                         {},
                                         true},
                                        {QStringLiteral("tarikh"),
                                         texts::kColumnDate,
                                         ui::bound::DisplayFormat::Plain,
                                         {},
                                         {},
                                         kDateMask,
                                         {},
                                         true},
                                        {QStringLiteral("nam_shahrestan"),
                                         texts::kColumnTownship,
                                         ui::bound::DisplayFormat::Plain,
                                         {},
                                         {},
                                         {},
                                         [this] {
                                             // Opens the row for editing before the list, because
                                             // chooseTownship writes nothing while the row is in
                                             // browse state.
                                             context_.run([this] {
                                                 editCurrentRow();
                                                 chooseTownship();
                                             });
                                         }},
                                        {QStringLiteral("shomare_chek"),
                                         texts::kColumnCheque,
                                         ui::bound::DisplayFormat::Plain,
                                         {},
                                         {},
                                         {},
                                         {},
                                         true},
                                        {QStringLiteral("tankha_varizi"),
                                         texts::kColumnDeposit,
                                         ui::bound::DisplayFormat::Plain,
                                         {},
                                         {},
                                         {},
                                         {},
                                         true},
                                        {QStringLiteral("tasvie_tankha"),
                                         texts::kColumnSettlement,
                                         ui::bound::DisplayFormat::Plain,
                                         {},
                                         {},
                                         {},
                                         {},
                                         true},
                                        {QStringLiteral("mande"), texts::kColumnBalance},
                                        {kId, QString()}},
                                       this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(texts::kPettyCashHeading.trimmed());
    grid_->setEditable(true);
    grid_->setColumnHidden(Balance, true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click shows the menu of the current entry step at the click's point, mapped to
    // screen coordinates.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        contextMenu(menuInForce_)->popup(grid_->viewport()->mapToGlobal(at));
    });

    // The registration stamp of the current row.
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("StampStrip"));
    strip->setFrameShape(QFrame::StyledPanel);
    auto* stripLayout = new QHBoxLayout(strip);
    stampBinding_ = new ui::bound::FieldBinding(context_, *rows_, this);
    const QString captions[] = {texts::kStampUser, texts::kStampDate, texts::kStampTime};
    const char* columns[] = {"user_sabt", "date_sabt", "time_sabt"};
    // captions, columns and stamp_ run in parallel by index; index 2, the time, is shown as a time
    // of day.
    for (size_t i = 0; i < stamp_.size(); ++i) {
        stripLayout->addWidget(new QLabel(captions[i], strip));
        stamp_[i] = new QLabel(strip);
        stamp_[i]->setObjectName(QStringLiteral("Stamp%1").arg(i + 1));
        stamp_[i]->setMinimumWidth(90);
        stampBinding_->bind(stamp_[i], QString::fromLatin1(columns[i]),
                            i == 2 ? ui::bound::DisplayFormat::TimeOfDay : ui::bound::DisplayFormat::Plain);
        stripLayout->addWidget(stamp_[i]);
        stripLayout->addSpacing(16);
    }
    stripLayout->addStretch(1);

    auto* bar = new QWidget(this);
    buildButtonBar(bar);
    buildDatePanel();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(grid_, 1);
    layout->addWidget(datePanel_);
    layout->addWidget(strip);
    layout->addWidget(bar);
}

void PettyCashWindow::buildButtonBar(QWidget* bar) {
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    struct Entry {
        const QString& caption;
        void (PettyCashWindow::*action)();
    };
    const Entry entries[] = {
        {texts::kFirst, &PettyCashWindow::goFirst},       {texts::kLast, &PettyCashWindow::goLast},
        {texts::kPrior, &PettyCashWindow::goPrior},       {texts::kNext, &PettyCashWindow::goNext},
        {texts::kDelete, &PettyCashWindow::deleteRow},    {texts::kSearch, nullptr},
        {texts::kPrint, &PettyCashWindow::openPrintMenu}, {texts::kExit, &PettyCashWindow::exitWindow},
    };
    for (const Entry& entry : entries) {
        QPushButton* b = barButton(entry.caption, bar);
        // Only entries with an action are connected, each click going through context_.guard.
        if (entry.action)
            connect(b, &QPushButton::clicked, this,
                    context_.guard([this, a = entry.action] { (this->*a)(); }));
        layout->addWidget(b);
    }

    // List and totals reports first ask for a date range in the date panel; the remittance and
    // township-list items open other windows.
    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("PrintMenu"));
    printMenu_->addAction(texts::kPrintTable, this, context_.guard([this] { askDates(Report::List); }));
    printMenu_->addAction(texts::kPrintTotals, this, context_.guard([this] { askDates(Report::Totals); }));
    printMenu_->addAction(texts::kPrintRemittance, this, context_.guard([this] { showRemittance(); }));
    printMenu_->addAction(texts::kPrintTownshipList, this, context_.guard([this] { showTownshipList(); }));
}

void PettyCashWindow::buildDatePanel() {
    datePanel_ = new QFrame(this);
    datePanel_->setObjectName(QStringLiteral("DatePanel"));
    datePanel_->setFrameShape(QFrame::StyledPanel);
    fromDate_ = new QLineEdit(datePanel_);
    fromDate_->setObjectName(QStringLiteral("FromDate"));
    toDate_ = new QLineEdit(datePanel_);
    toDate_->setObjectName(QStringLiteral("ToDate"));
    // The event filters carry Enter from the from-date box to the to-date box, and from there to
    // Accept (see eventFilter).
    fromDate_->installEventFilter(this);
    toDate_->installEventFilter(this);
    dateAccept_ = new QPushButton(texts::kAccept, datePanel_);
    // Neither panel button is auto-default, so Enter in a date box is left to eventFilter rather
    // than pressing one.
    dateAccept_->setAutoDefault(false);
    dateCancel_ = new QPushButton(texts::kCancel, datePanel_);
    dateCancel_->setAutoDefault(false);
    connect(dateAccept_, &QPushButton::clicked, this, context_.guard([this] { printChosenReport(); }));
    connect(dateCancel_, &QPushButton::clicked, this, context_.guard([this] { cancelDates(); }));

    auto* layout = new QHBoxLayout(datePanel_);
    layout->addWidget(new QLabel(texts::kDatePrompt, datePanel_));
    layout->addSpacing(12);
    auto* fromLabel = new QLabel(texts::kFromDate, datePanel_);
    fromLabel->setBuddy(fromDate_);
    auto* toLabel = new QLabel(texts::kToDate, datePanel_);
    toLabel->setBuddy(toDate_);
    layout->addWidget(fromLabel);
    layout->addWidget(fromDate_);
    layout->addWidget(toLabel);
    layout->addWidget(toDate_);
    layout->addWidget(dateAccept_);
    layout->addWidget(dateCancel_);
    // Hidden until a list or totals report is chosen from the print menu.
    datePanel_->hide();
}

// Six context menus; the one in force gives the grid its Enter, F7 and Esc. The Esc item is not listed in
// the menu, only its key works.
void PettyCashWindow::buildMenus() {
    // Menu m stands for entry step m: 1 list code, 2 date, 3 township, 4 cheque, 5 deposit, 6
    // settlement; enterInGrid moves from one to the next.
    for (int m = 1; m <= 6; ++m) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("PopupMenu%1").arg(m));
        auto makeKey = [this](const QString& caption, QList<QKeySequence> keys,
                              std::function<void()> effect) {
            auto* action = new QAction(caption, this);
            action->setShortcuts(keys);
            // The keys are added to the grid, so this context lets them fire only while the grid
            // or a child, such as a cell editor, has the focus.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            connect(action, &QAction::triggered, this, context_.guard(std::move(effect)));
            return action;
        };
        const bool live = m <= 2;  // delete and leave work only in the first two menus
        QAction* nextField =
            makeKey(texts::kNextField, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                    [this] { enterInGrid(); });
        // In menus 3 to 6, F7 and Esc are still taken by the grid but do nothing, so a row part
        // way through entry is neither deleted nor left by them.
        QAction* remove = makeKey(texts::kDeleteItem, {QKeySequence(Qt::Key_F7)}, [this, live] {
            if (live)
                deleteRow();
        });
        QAction* back = makeKey(texts::kBack, {QKeySequence(Qt::Key_Escape)}, [this, live] {
            if (live)
                exitWindow();
        });
        menu->addAction(nextField);
        menu->addAction(remove);
        // keys holds every action the grid gets while this menu is in force, including Esc, which
        // the menu itself does not list.
        QList<QAction*> keys{nextField, remove, back};
        if (m == 3) {
            QAction* list = makeKey(texts::kListItem, {QKeySequence(Qt::Key_F1)}, [] {});
            menu->addAction(list);
            keys << list;
        }
        menus_[static_cast<size_t>(m - 1)] = menu;
        menuKeys_[static_cast<size_t>(m - 1)] = keys;
    }
}

// The previous menu's actions are removed before the new one's are added, so only one Enter, F7
// and Esc are active at a time. Example: Enter in step 2 calls installMenu(3), which removes menu
// 2's three keys and adds menu 3's four, F1 among them.
void PettyCashWindow::installMenu(int menu) {
    for (QAction* key : menuKeys_[static_cast<size_t>(menuInForce_ - 1)]) grid_->removeAction(key);
    menuInForce_ = menu;
    grid_->addActions(menuKeys_[static_cast<size_t>(menu - 1)]);
}

// Finds a button by its exact caption, spaces included, among all the window's child buttons; the
// first match wins, and null comes back when none has it.
QPushButton* PettyCashWindow::button(const QString& caption) const {
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// --- showing and closing
// ------------------------------------------------------------------------------------

void PettyCashWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore, and must not reset entry
    // or reopen the tables; only a show the program asks for does.
    if (event->spontaneous())
        return;
    context_.run([this] { showSequence(); });
}

// Each opening starts at step 1 with the date panel hidden, reopens both tables on the window's
// connection and drops any date filter left over from printing.
void PettyCashWindow::showSequence() {
    report_ = Report::None;
    datePanel_->hide();
    installMenu(1);
    connection_.reopen();
    rows_->setFilter(QString());
}

// Esc outside the grid, and the close box, come here.
void PettyCashWindow::reject() {
    // Goes through exitWindow, so closing is refused while unsaved work is not settled.
    context_.run([this] { exitWindow(); });
}

void PettyCashWindow::exitWindow() {
    if (!settleUnsavedWork())
        return;
    // The window's tables close only after the unsaved row has been saved or dropped.
    connection_.close();
    done(QDialog::Rejected);
}

bool PettyCashWindow::hasUnsavedWork() const {
    // A closed table has nothing to lose; otherwise text still in a cell editor counts as much as
    // a modified row.
    if (!rows_->isOpen())
        return false;
    return grid_->hasUncommittedEdit() || rows_->isModified();
}

bool PettyCashWindow::settleUnsavedWork() {
    if (!hasUnsavedWork())
        return true;
    // The first callback saves and the second discards. Saving counts as done only when the run
    // raised no error and the table is back in browse state, so a post that left the row in edit
    // or insert state does not count as saved.
    return ui::askToKeepWork(
        context_.prompter(), texts::kUnsavedRowQuestion,
        [this] {
            return context_.run([this] {
                grid_->commitEdit();
                rows_->post();
            }) && rows_->state() == Dataset::State::Browse;
        },
        [this] {
            // The cell editor's text is dropped first, then the row's changes.
            grid_->discardEdit();
            rows_->cancel();
        });
}

bool PettyCashWindow::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes Enter in the two date boxes; every other event and watched object
    // gets the default handling.
    if (isEnter(event)) {
        if (watched == fromDate_) {
            toDate_->setFocus();
            return true;
        }
        if (watched == toDate_) {
            dateAccept_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- entering rows
// ------------------------------------------------------------------------------------------

void PettyCashWindow::focusColumn(int column) {
    const QModelIndex at = grid_->currentIndex();
    // Stays on the current row, or on row 0 when there is no current cell, and changes only the
    // column.
    const int row = at.isValid() ? at.row() : 0;
    const QModelIndex cell = grid_->model()->index(row, column);
    grid_->setCurrentIndex(cell);
    grid_->scrollTo(cell);
    grid_->setFocus();
}

void PettyCashWindow::editCurrentRow() {
    // Works only from browse state, so a row already in edit or insert is left as it is; an empty
    // table gets a fresh row, since there is nothing to edit.
    if (rows_->state() != Dataset::State::Browse)
        return;
    if (rows_->isEmpty())
        rows_->append();
    else
        rows_->edit();
}

void PettyCashWindow::enterInGrid() {
    // The cell editor's text is committed before anything moves, so the typed value is in the row
    // when the next step reads or saves it.
    grid_->commitEdit();
    // menuInForce_ is the current entry step. Step 2 opens the row for editing before the township
    // list, because chooseTownship writes only outside browse state.
    switch (menuInForce_) {
        case 1:
            focusColumn(Date);
            installMenu(2);
            break;
        case 2:
            focusColumn(Township);
            editCurrentRow();
            installMenu(3);
            chooseTownship();
            break;
        case 3:
            focusColumn(Cheque);
            installMenu(4);
            break;
        case 4:
            focusColumn(Deposit);
            installMenu(5);
            break;
        case 5:
            focusColumn(Settlement);
            installMenu(6);
            break;
        default:
            // After the settlement column, Enter completes the row and returns to the list-code
            // column of whichever row completeRow leaves current.
            completeRow();
            focusColumn(ListCode);
            installMenu(1);
            break;
    }
}

// Stamps and saves the row, then re-reads the table so that other workstations' rows show, and goes on with
// the row that followed it, or with a fresh row after the last.
void PettyCashWindow::completeRow() {
    // A fresh row nothing was typed into is not a row: Enter through it stores nothing and stamps nothing.
    const bool untouched = rows_->state() == Dataset::State::Insert && !rows_->isModified();
    // untouched is taken before this call, which may append a row to an empty table.
    editCurrentRow();
    if (untouched) {
        // The blank row is dropped, and entry goes on at the last row, or at a fresh row when eof
        // reports there is none.
        rows_->cancel();
        rows_->last();
        if (rows_->eof())
            rows_->append();
        return;
    }
    const QString user = context_.session().userName();
    const QString workDate = context_.session().workDate();
    // The stamp records the session user, the session's work date and the clock's current time.
    entry::stampRegistration(*rows_, user, workDate, context_.clock().now());

    // At the end means a new row or the last one by position. Example: recNo 5 of 5 rows appends,
    // while recNo 3 of 5 moves to row 4.
    const bool atEnd = rows_->state() == Dataset::State::Insert || rows_->recNo() >= rows_->recordCount();
    if (atEnd)
        rows_->append();  // saves the completed row first
    else
        rows_->next();
    // The ID of the row moved to is kept so it can be found again after the re-read; a freshly
    // appended row has none yet, and 0 marks that case.
    const qint64 following = rows_->state() == Dataset::State::Insert ? 0 : wholeAmount(rows_->value(kId));

    // Closing and opening re-reads the table and loses the cursor, which is why the ID was kept.
    rows_->close();
    rows_->open();
    // Example: completing ID 11 among 10, 11 and 12 moves to 12, and locate returns there after
    // the re-read; completing 12 appends, following is 0, and the cursor goes to the last row.
    if (following == 0 || rows_->isEmpty())
        rows_->last();
    else
        rows_->locate(kId, following);
    // When the cursor ends past the rows, a fresh row is appended to type into.
    if (rows_->eof())
        rows_->append();
}

void PettyCashWindow::deleteRow() {
    // Nothing is removed unless the clerk confirms; remove then acts on the current row.
    if (!context_.prompter().confirmDelete(texts::kDeleteQuestion))
        return;
    rows_->remove();
}

// The first and last buttons leave the row without storing it; typed work is asked about first.
void PettyCashWindow::goFirst() {
    if (!settleUnsavedWork())
        return;
    // Whatever the clerk chose to keep has been posted by now; cancel drops any other pending
    // state before the move.
    rows_->cancel();
    rows_->first();
}

void PettyCashWindow::goLast() {
    if (!settleUnsavedWork())
        return;
    rows_->cancel();
    rows_->last();
}

void PettyCashWindow::goPrior() {
    // Prior and next commit the cell editor's text into the row before moving, and do not ask
    // about unsaved work as goFirst and goLast do.
    grid_->commitEdit();
    rows_->prior();
}

void PettyCashWindow::goNext() {
    grid_->commitEdit();
    rows_->next();
}

// The companies and persons list, to choose the township from: the chosen entry's title goes into the
// current row's township (the row is in edit or insert state by then), unless it is longer than the column
// holds. Leaving the list without a choice changes nothing. The grid takes the keys again afterwards.
void PettyCashWindow::chooseTownship() {
    // The list window comes from the forms registry by name; anything that is not a ListEditor
    // ends the choice.
    auto* companies = qobject_cast<reference::ListEditor*>(forms_.window(ui::names::kCompanies));
    if (!companies)
        return;
    // chooseTitle gives no value when the list was left without a choice.
    const std::optional<QString> title = companies->chooseTitle();
    // The focus returns to this window and its grid whether or not a title came back.
    activateWindow();
    grid_->setFocus();
    // A row in browse state is never written, so a choice made while no row was open for editing
    // is dropped.
    if (!title || title->isEmpty() || rows_->state() == Dataset::State::Browse)
        return;
    // titleFits is given the prompter, the table, the column and the title; a false result leaves
    // the row unchanged.
    if (!reference::titleFits(context_.prompter(), *rows_, kTownshipColumn, *title))
        return;
    // The township cell's editor, when the list was opened from its button, handed its text over as the list
    // took the focus; one still open would write it over the chosen name.
    grid_->discardEdit();
    rows_->setValue(kTownshipColumn, *title);
}

// --- printing
// -----------------------------------------------------------------------------------------------

void PettyCashWindow::openPrintMenu() {
    // The menu opens at a fixed screen point, not at the button.
    printMenu_->popup(kPrintMenuPosition);
}

void PettyCashWindow::askDates(Report report) {
    // The chosen report waits in report_ until Accept in the date panel runs printChosenReport.
    report_ = report;
    datePanel_->show();
    fromDate_->setFocus();
}

void PettyCashWindow::cancelDates() {
    report_ = Report::None;
    datePanel_->hide();
}

QString PettyCashWindow::dateRangeFilter(const QString& from, const QString& to) {
    // Example: from 05/01/01 and to 05/06/31 give tarikh >= the literal of 05/01/01 and tarikh <=
    // the literal of 05/06/31. Both bounds are inclusive and compare as text, which is why the
    // boxes must pass dates_->check first.
    return QStringLiteral("tarikh >=") + filter::typedTextLiteral(from) + QStringLiteral(" and tarikh <= ") +
           filter::typedTextLiteral(to);
}

void PettyCashWindow::printChosenReport() {
    // A failed check has already shown its message and taken the focus, and nothing is filtered.
    if (!dates_->check())
        return;
    // The filter stays on the grid's rows after printing, until showSequence clears it at the next
    // opening.
    rows_->setFilter(dateRangeFilter(fromDate_->text(), toDate_->text()));
    if (report_ == Report::List) {
        runReport(context_, reports::templates::pettyCashList(siteLogo()), *rows_, *settings_);
    } else if (report_ == Report::Totals) {
        // Totals are grouped by township, so the rows are sorted on that column for the run and
        // set back to id afterwards.
        rows_->setSort(QStringLiteral("nam_shahrestan"));
        runReport(context_, reports::templates::pettyCashTotals(siteLogo()), *rows_, *settings_);
        rows_->setSort(QStringLiteral("id"));
    }
}

void PettyCashWindow::showRemittance() {
    // The window is shown modally, and only when the forms registry returns one.
    if (QWidget* remittance = forms_.window(ui::names::kBankRemittance))
        ui::showModal(remittance);
}

void PettyCashWindow::showTownshipList() {
    if (QWidget* list = forms_.window(ui::names::kPettyCashTownships))
        ui::showModal(list);
}

}  // namespace dabir::finance
