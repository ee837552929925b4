#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

namespace dabir::ui {
class AppContext;
}

namespace dabir::letters {

// A letter's recorded changes, newest first: when, who, from which workstation, and each field's old and
// new value. Read only; it reads the history afresh at each showing.
class LetterHistoryWindow : public QDialog {
    Q_OBJECT

public:
    LetterHistoryWindow(ui::AppContext& context, QWidget* parent = nullptr);

    // Reads the history of the letter with this key and shows it modal; a register that keeps no history,
    // or a letter with none, says so instead.
    void showFor(const QString& letterKey);

    QTableWidget* changesTable() const { return table_; }

private:
    // Fills the table; false when there was nothing to show (the box already said why).
    bool load(const QString& letterKey);

    ui::AppContext& context_;
    QLabel* heading_;
    QTableWidget* table_;
};

}  // namespace dabir::letters
