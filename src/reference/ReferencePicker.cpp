/*
 * Shows a frameless, fixed-size list of coded entries and writes the one chosen into the caller's
 * current row. pick stores the target and runs the dialog modally. showEvent centres the dialog
 * and runs showSequence, which reopens the list on the session's connection and clears the search
 * boxes; for the companies layout it first deletes the rows without a title. Text typed into the
 * search boxes refilters the open list through searchFilter. Accept writes the code and title and
 * then closes, while cancel and Esc close without writing. closeSteps clears the target, closes
 * the list and hides the dialog, and the new-entry button opens the list's editor and rereads the
 * list.
 */
#include "ReferencePicker.h"

#include "TitleFit.h"

#include "data/entry/Digits.h"
#include "data/filter/Filter.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowShow.h"
#include "ui/bound/DatasetGrid.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/RightAligned.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dabir::reference {

namespace {

// The caption goes into the row first, then the box with stretch 1, so the box takes the width the
// caption leaves. The caption is the box's buddy, so its mnemonic moves the focus to the box.
QLineEdit* searchBox(const QString& label, const QString& objectName, QHBoxLayout* row, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(label.trimmed());
    ui::entry::alignRight(box);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(box);
    row->addWidget(caption);
    row->addWidget(box, 1);
    return box;
}

}  // namespace

ReferencePicker::ReferencePicker(ui::AppContext& context, ui::Forms& forms, PickerLayout layout,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      forms_(forms),
      layout_(std::move(layout)),
      list_(new Dataset(layout_.table, this)) {
    setObjectName(layout_.objectName);
    setWindowTitle(QString());
    setAccessibleName(layout_.spokenName);
    setLayoutDirection(Qt::RightToLeft);
    list_->setObjectName(QStringLiteral("ADOTable1"));
    list_->setColumns({layout_.keyColumn, QStringLiteral("cod"), QStringLiteral("onvan")});
    list_->setFiltered(true);
    buildContent();
    setFixedSize(440, 480);
}

void ReferencePicker::buildContent() {
    auto* frame = new QVBoxLayout(this);

    // The grid shows only cod and onvan; the key column is declared on the dataset but not
    // displayed.
    grid_ = new ui::bound::DatasetGrid(
        context_, *list_,
        {{QStringLiteral("cod"), layout_.codeTitle}, {QStringLiteral("onvan"), layout_.titleTitle}}, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(layout_.spokenName);
    grid_->setColumnWidth(0, 80);
    connect(grid_, &ui::bound::DatasetGrid::rowActivated, this, context_.guard([this] { acceptChoice(); }));

    // Without search labels, codeSearch_ and nameSearch_ stay nullptr. A companies layout needs
    // these labels, because showSequence focuses nameSearch_ without a check.
    if (layout_.hasSearch()) {
        auto* row = new QHBoxLayout;
        codeSearch_ = searchBox(layout_.codeSearchLabel, QStringLiteral("CodeSearchBox"), row, this);
        // Persian digits are accepted here, and searchFilter turns them into ASCII before they
        // reach the filter.
        ui::entry::acceptPersianDigits(codeSearch_);
        codeSearch_->setMaximumWidth(90);
        nameSearch_ = searchBox(layout_.nameSearchLabel, QStringLiteral("NameSearchBox"), row, this);
        for (QLineEdit* box : {codeSearch_, nameSearch_})
            connect(box, &QLineEdit::textChanged, this, context_.guard([this] { applySearchFilter(); }));
        frame->addLayout(row);
    }
    frame->addWidget(grid_, 1);

    accept_ = new QPushButton(QStringLiteral("قبول &Enter"), this);
    accept_->setObjectName(QStringLiteral("AcceptButton"));
    // As the only default button, accept answers Enter typed in a search box; cancel and new-entry
    // have autoDefault off so they never take Enter.
    accept_->setDefault(true);
    connect(accept_, &QPushButton::clicked, this, context_.guard([this] { acceptChoice(); }));
    cancel_ = new QPushButton(QStringLiteral("انصراف &Esc"), this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, context_.guard([this] { cancelChoice(); }));
    newEntry_ = new QPushButton(QStringLiteral("رکورد جدید"), this);
    newEntry_->setObjectName(QStringLiteral("NewEntryButton"));
    newEntry_->setAutoDefault(false);
    connect(newEntry_, &QPushButton::clicked, this, context_.guard([this] { openEditor(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    buttons->addWidget(newEntry_);
    frame->addLayout(buttons);
}

// Clearing the target once showModal returns means the stored pointer to the caller's table never
// outlives this call, however the dialog closed.
void ReferencePicker::pick(const PickTarget& target) {
    target_ = target;
    ui::showModal(this);
    target_ = {};
}

// --- showing
// ------------------------------------------------------------------------------------------------

void ReferencePicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, one that comes from the window system rather than the program, skips the
    // reopen, so the list, its position and the search text survive.
    if (event->spontaneous())
        return;
    centreOnScreen();
    context_.run([this] { showSequence(); });
}

void ReferencePicker::centreOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// The search boxes are emptied and the untitled rows deleted while the list is closed, and the sort is given
// before it opens: the list is read once for the show. The deletion's connection is the one the list opens
// on.
void ReferencePicker::showSequence() {
    // The list is closed first so that its connection string and sort can be set before the single
    // open.
    list_->close();
    const QString connectionString = context_.session().connectionString();
    list_->setConnectionString(connectionString);
    if (layout_.hasSearch()) {
        codeSearch_->clear();
        nameSearch_->clear();
    }
    const std::shared_ptr<Connection> connection = Connection::shared(connectionString);
    if (layout_.companies)
        deleteUntitledRows(*connection);
    openList();
    grid_->setFocus(Qt::OtherFocusReason);
    // The companies list starts on its last row, with the focus moved from the grid to the name
    // box.
    if (layout_.companies) {
        list_->last();
        nameSearch_->setFocus(Qt::OtherFocusReason);
    }
}

void ReferencePicker::openList() {
    // An empty sort leaves the table's own order.
    if (!layout_.sort.isEmpty())
        list_->setSort(layout_.sort);
    list_->open();
}

// Entries saved without a title are of no use to a letter; they go on every show.
void ReferencePicker::deleteUntitledRows(const Connection& connection) {
    // Both names are quoted by the connection. The table name comes from the layout, not from
    // anything typed.
    connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL")
                           .arg(connection.q(layout_.table), connection.q(QStringLiteral("onvan"))));
}

// A code typed as "۱۲" becomes "12" and yields "cod = 12". A name "ab" yields "onvan  Like
// '*ab*'", and the two parts are joined with " and ". Both boxes empty give an empty string, which
// clears the filter.
QString ReferencePicker::searchFilter(const QString& code, const QString& name) {
    QString filter;
    if (!code.isEmpty())
        filter += QStringLiteral("cod = ") +
                  dabir::filter::typedNumberLiteral(dabir::entry::asciiDigits(code));  // a number, never more
    if (!name.isEmpty()) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" and ");
        filter += QStringLiteral("onvan  Like  ") +
                  dabir::filter::quotedLiteral(QLatin1Char('*') + name + QLatin1Char('*'));
    }
    return filter;
}

void ReferencePicker::applySearchFilter() {
    list_->setFilter(searchFilter(codeSearch_->text(), nameSearch_->text()));
}

// --- actions
// ------------------------------------------------------------------------------------------------

void ReferencePicker::acceptChoice() {
    // writeChoice refuses only a title too long for the caller's column; the picker then stays
    // open.
    if (!writeChoice())
        return;  // the picker stays open for another choice
    closeSteps();
}

void ReferencePicker::cancelChoice() {
    closeSteps();
}

void ReferencePicker::reject() {
    context_.run([this] { cancelChoice(); });
}

// The chosen entry goes into the caller's current row: its code as a number, its title as it stands. On an
// empty list the code and title are empty, except that the companies picker takes the typed name, so that a
// correspondent not in the list can still be named.
bool ReferencePicker::writeChoice() {
    // With no target, or a target whose table has been destroyed, nothing is written, yet accept
    // still closes.
    if (!target_.rows)
        return true;
    QString code;
    QString title;
    if (!list_->isEmpty()) {
        code = list_->text(QStringLiteral("cod"));
        title = list_->text(QStringLiteral("onvan"));
    } else if (layout_.companies && nameSearch_) {
        title = nameSearch_->text();
    }
    Dataset& rows = *target_.rows;
    // The fit is checked before edit(), so a refused title leaves the caller's row untouched.
    if (!titleFits(context_.prompter(), rows, target_.titleColumn, title))
        return false;
    // The code is written as text into the code column; the companies target has no code column
    // and gets only the title.
    rows.edit();
    if (!target_.codeColumn.isEmpty())
        rows.setValue(target_.codeColumn, code);
    rows.setValue(target_.titleColumn, title);
    return true;
}

void ReferencePicker::closeSteps() {
    target_ = {};
    // The companies filter is kept across the close. The next show resets it only by clearing the
    // search boxes, whose textChanged reapplies an empty filter.
    if (!layout_.companies)
        list_->setFilter(QString());
    list_->close();
    hide();
}

void ReferencePicker::openEditor() {
    // The editor is looked up by name on each use. A missing name throws an internal error, which
    // the guard around the button reports.
    QWidget* editor = forms_.window(layout_.editorName);
    if (!editor)
        throw errors::internal(QStringLiteral("No window named %1").arg(layout_.editorName));
    ui::showModal(editor);
    // The list is reread so that entries saved in the editor appear, and the last row is made
    // current.
    list_->close();
    openList();
    list_->last();
}

}  // namespace dabir::reference
