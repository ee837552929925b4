/*
 * Lists the letters deleted in the year held by the settings row, read from the history tables,
 * and lets an administrator restore one. showDeleted loads first and opens the window modal only
 * when the database keeps history. Each load rebuilds the table from deletions_, whose entries
 * match the table's rows by index. A restore reloads afterwards, so the table again shows the
 * current deletions. The restore button is live only for an administrator with at least one
 * deletion listed, and restoreRow checks the role again on its own.
 */
#include "DeletedLettersWindow.h"

#include "HistoryCells.h"
#include "HistoryTexts.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/history/HistoryTables.h"
#include "data/history/LetterRestore.h"
#include "ui/AppContext.h"
#include "ui/Session.h"
#include "ui/WindowShow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dabir::letters {

namespace t = history_texts;

DeletedLettersWindow::DeletedLettersWindow(ui::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("DeletedLettersWindow"));
    setWindowTitle(t::kDeletedTitle);
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    // Five columns: indicator number, letter date and subject as they stood before deletion, then
    // who deleted the letter and when.
    table_ = new QTableWidget(0, 5, this);
    table_->setObjectName(QStringLiteral("DeletedLettersTable"));
    table_->setHorizontalHeaderLabels(
        {t::kIndicator, t::kLetterDate, t::kSubject, t::kDeletedBy, t::kDeletedAt});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(t::kDeletedTitle);
    layout->addWidget(table_, 1);
    auto* buttons = new QHBoxLayout;
    restore_ = new QPushButton(t::kRestore, this);
    restore_->setObjectName(QStringLiteral("RestoreButton"));
    restore_->setAutoDefault(false);
    connect(restore_, &QPushButton::clicked, this, context_.guard([this] { restoreCurrent(); }));
    auto* close = new QPushButton(t::kClose, this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(restore_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(760, 400);
}

void DeletedLettersWindow::showDeleted() {
    if (load())
        ui::showModal(this);
}

bool DeletedLettersWindow::load() {
    const std::shared_ptr<Connection> connection = Connection::shared(context_.session().connectionString());
    // Without history nothing is read; the clerk is told, and false keeps showDeleted from opening
    // the window.
    if (!history::keepsHistory(*connection)) {
        context_.prompter().information(t::kNotKept);
        return false;
    }
    const Dataset* settings = context_.session().settingsRow();
    const QString year = settings && settings->isOpen() ? settings->text(QStringLiteral("sal")) : QString();
    deletions_ = history::deletedLetters(*connection, year);
    // The table is emptied before refilling, so a reload after a restore shows no stale rows.
    table_->setRowCount(0);
    for (const history::HistoryEntry& e : std::as_const(deletions_)) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(
            row, 0,
            history_cells::readOnly(history_cells::valueText(e.before(QStringLiteral("shomare_andikator")))));
        table_->setItem(
            row, 1,
            history_cells::readOnly(history_cells::valueText(e.before(QStringLiteral("tarikh_name")))));
        table_->setItem(row, 2,
                        history_cells::readOnly(history_cells::valueText(e.before(QStringLiteral("mozoe")))));
        table_->setItem(row, 3, history_cells::readOnly(history_cells::whoText(e)));
        table_->setItem(row, 4, history_cells::readOnly(history_cells::whenText(e)));
    }
    table_->resizeColumnsToContents();
    // The first row is selected so that restoreCurrent has a row to act on at once.
    if (!deletions_.isEmpty())
        table_->selectRow(0);
    restore_->setEnabled(!deletions_.isEmpty() && context_.session().administrator());
    // A user who is not an administrator sees why the button is off; for an administrator the
    // tooltip is cleared.
    restore_->setToolTip(context_.session().administrator() ? QString() : t::kOnlyAdministrator);
    return true;
}

bool DeletedLettersWindow::restoreCurrent() {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    // The selected row wins; with no selection the current row is used, which is -1 on an empty
    // table and makes restoreRow return false.
    return restoreRow(selected.isEmpty() ? table_->currentRow() : selected.first().row());
}

bool DeletedLettersWindow::restoreRow(int row) {
    // A row outside deletions_, such as -1, returns false before any prompt.
    if (row < 0 || row >= deletions_.size())
        return false;
    if (!context_.session().administrator()) {
        context_.prompter().warning(t::kOnlyAdministrator);
        return false;
    }
    const history::HistoryEntry& deletion = deletions_[row];
    const QString number = history_cells::valueText(deletion.before(QStringLiteral("shomare_andikator")));
    // Declining the confirmation returns false and changes nothing.
    if (!context_.prompter().confirmDelete(t::kRestoreQuestion.arg(number)))
        return false;
    const std::shared_ptr<Connection> connection = Connection::shared(context_.session().connectionString());
    history::restoreLetter(*connection, deletion);
    context_.prompter().information(t::kRestored.arg(number));
    // Reloading rebuilds deletions_ and the table, so row numbers taken before the restore no
    // longer hold.
    load();
    return true;
}

}  // namespace dabir::letters
