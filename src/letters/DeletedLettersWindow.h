#pragma once

#include "data/history/HistoryLog.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

namespace dabir::ui {
class AppContext;
}

namespace dabir::letters {

// The letters deleted in the working year, newest first, each with who deleted it and when. The
// administrator can put one back with its year and indicator number (refused when another letter carries
// them now).
class DeletedLettersWindow : public QDialog {
    Q_OBJECT

public:
    DeletedLettersWindow(ui::AppContext& context, QWidget* parent = nullptr);

    // Reads the deletions afresh and shows the window modal.
    void showDeleted();

    QTableWidget* lettersTable() const { return table_; }
    QPushButton* restoreButton() const { return restore_; }
    // Puts back the letter of the current row, after asking; true when it came back.
    bool restoreCurrent();
    bool restoreRow(int row);

private:
    bool load();

    ui::AppContext& context_;
    QTableWidget* table_;
    QPushButton* restore_;
    QList<history::HistoryEntry> deletions_;
};

}  // namespace dabir::letters
