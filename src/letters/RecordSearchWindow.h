#pragma once

#include <QVector>
#include <QWidget>

class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class Forms;
namespace bound {
class DatasetGrid;
}
}  // namespace dabir::ui

namespace dabir::letters {

// The record search TForm22: letters of both kinds found by up to seven typed criteria, listed in a grid,
// shown in their own letter window, and deleted once the page has been opened with the site's code.
class RecordSearchWindow : public QWidget {
    Q_OBJECT
public:
    // The boxes, in the order their conditions join the filter.
    enum Box { Indicator, RegistrationDate, Number, Date, Name, Subject, Amount, BoxCount };

    RecordSearchWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);

    Dataset* table() const { return letters_; }
    // The window of the letters deleted in the working year (made at the first asking).
    class DeletedLettersWindow* deletedLettersWindow();
    ui::bound::DatasetGrid* grid() const { return grid_; }
    QLineEdit* box(Box b) const { return boxes_[b]; }
    // The words read from the letters' scanned pages; every word typed must be on the letter's page.
    QLineEdit* pageWordsBox() const { return pageWords_; }
    QMenu* gridMenu() const { return menu_; }
    bool deletionAllowed() const;

    // The filter text the boxes make, as the table is given it.
    static QString filterText(const QStringList& boxTexts);
    // Every change of a box asks for this; the filter is applied once the keys already waiting are typed.
    void rebuildFilter();
    bool filterPending() const;
    void showLetter();
    void askForCode();
    void deleteLetter();
    void showDeletedLetters();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSteps();
    bool confirmDeletion(const QString& question);

    ui::AppContext& context_;
    ui::Forms& forms_;
    Dataset* letters_;
    ui::bound::DatasetGrid* grid_;
    QVector<QLineEdit*> boxes_;
    QLineEdit* pageWords_ = nullptr;
    QMenu* menu_;
    QTimer* refilter_ = nullptr;
    bool showing_ = false;
    bool columnsSized_ = false;
    class DeletedLettersWindow* deletedWindow_ = nullptr;
};

}  // namespace dabir::letters
