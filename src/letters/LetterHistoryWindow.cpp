/*
 * A dialog that lists the recorded changes of one row of the name_varede table. showFor refuses an
 * empty key. load gets a connection for the session's connection string and stops with a message
 * when the register keeps no history or the row has none. Otherwise it refills the table from
 * scratch, one row per changed column of each entry. The dialog is shown modal only when load
 * succeeds.
 */
#include "LetterHistoryWindow.h"

#include "CloseRow.h"
#include "HistoryCells.h"
#include "HistoryTexts.h"

#include "data/Connection.h"
#include "data/ErrorTexts.h"
#include "data/history/HistoryLog.h"
#include "data/history/HistoryTables.h"
#include "ui/AppContext.h"
#include "ui/Session.h"
#include "ui/WindowShow.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dabir::letters {

namespace t = history_texts;

namespace {

// The table whose history is read and whose column captions name the fields.
const QString kLetters = QStringLiteral("name_varede");

QString actionText(const QString& action) {
    if (action == QLatin1String("I"))
        return t::kInserted;
    if (action == QLatin1String("D"))
        return t::kDeleted;
    return t::kUpdated;
}

// The caption the letter window gives the column; the two no box shows have words of their own here.
QString fieldText(const QString& column) {
    // The key column matches in any letter case; a column with no caption shows under its own
    // name.
    if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return history_texts::kKeyCaption;
    if (column == QLatin1String("noe_name"))
        return history_texts::kKindCaption;
    const QString caption = errors::columnCaption(kLetters, column);
    return caption.isEmpty() ? column : caption;
}

}  // namespace

LetterHistoryWindow::LetterHistoryWindow(ui::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("LetterHistoryWindow"));
    setWindowTitle(t::kHistoryTitle);
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    layout->addWidget(heading_);
    // Seven columns; the indexes 0 to 6 used in load follow this heading order.
    table_ = new QTableWidget(0, 7, this);
    table_->setObjectName(QStringLiteral("ChangesTable"));
    table_->setHorizontalHeaderLabels(
        {t::kWhen, t::kWho, t::kStation, t::kAction, t::kField, t::kBefore, t::kAfter});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(t::kHistoryTitle);
    layout->addWidget(table_, 1);
    addCloseRow(this, layout, t::kClose);
    resize(860, 420);
}

void LetterHistoryWindow::showFor(const QString& letterKey) {
    if (letterKey.isEmpty()) {
        context_.prompter().information(t::kNoLetter);
        return;
    }
    if (load(letterKey))
        ui::showModal(this);
}

bool LetterHistoryWindow::load(const QString& letterKey) {
    const std::shared_ptr<Connection> connection = Connection::shared(context_.session().connectionString());
    if (!history::keepsHistory(*connection)) {
        context_.prompter().information(t::kNotKept);
        return false;
    }
    const QList<history::HistoryEntry> entries = history::entriesOf(*connection, kLetters, letterKey);
    // On either refusal, the table keeps whatever an earlier showing put there, and the dialog is
    // not shown.
    if (entries.isEmpty()) {
        context_.prompter().information(t::kNoHistory);
        return false;
    }
    table_->setRowCount(0);
    for (const history::HistoryEntry& e : entries) {
        const QString when = history_cells::whenText(e);
        const QString who = history_cells::whoText(e);
        QList<history::ColumnChange> columns = e.columns;
        // An entry with no column changes still gets one row, with its field and values empty. An
        // entry with three changed columns gives three rows, each repeating its time, user,
        // workstation and action.
        if (columns.isEmpty())
            columns << history::ColumnChange{};
        for (const history::ColumnChange& change : columns) {
            const int row = table_->rowCount();
            table_->insertRow(row);
            table_->setItem(row, 0, history_cells::readOnly(when));
            table_->setItem(row, 1, history_cells::readOnly(who));
            table_->setItem(row, 2, history_cells::readOnly(e.station));
            table_->setItem(row, 3, history_cells::readOnly(actionText(e.action)));
            table_->setItem(
                row, 4,
                history_cells::readOnly(change.column.isEmpty() ? QString() : fieldText(change.column)));
            table_->setItem(row, 5, history_cells::readOnly(history_cells::valueText(change.before)));
            table_->setItem(row, 6, history_cells::readOnly(history_cells::valueText(change.after)));
        }
    }
    table_->resizeColumnsToContents();
    heading_->setText(t::kHistoryTitle);
    return true;
}

}  // namespace dabir::letters
