#pragma once

#include "ui/HandOvers.h"

#include "ui/WindowConnection.h"

#include "LetterKind.h"
#include "ui/UnsavedWork.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::ui {
class AppContext;
class Forms;
namespace bound {
class FieldBinding;
}
namespace entry {
class DateField;
class KeyTable;
}  // namespace entry
}  // namespace dabir::ui

namespace dabir::letters {

class LetterFormPanels;

// A letter window of the register: one letter at a time of one kind (incoming TForm5, outgoing TForm12),
// started under the next number of the shared letter counter, filled through typed codes and the pickers,
// saved, browsed, converted to the other kind and deleted. The two kinds differ only in their LetterKind.
class LetterWindow : public QWidget, public ui::UnsavedWork, public ui::ContractTaker {
    Q_OBJECT
public:
    enum class Mode { Browse, Edit };

    LetterWindow(ui::AppContext& context, ui::Forms& forms, const LetterKind& kind,
                 QWidget* parent = nullptr);
    ~LetterWindow() override;

    const LetterKind& kind() const { return kind_; }
    Mode mode() const { return mode_; }

    // Table objects: ADOTable1 the letters, ADOTable2 the units, ADOTable3 the subject groups, ADOTable4 the
    // settings row.
    Dataset* lettersTable() const { return letters_; }
    // The window that shows the current letter's recorded changes (made at the first asking).
    class LetterHistoryWindow* historyWindow();
    Dataset* unitsTable() const { return units_; }
    Dataset* groupsTable() const { return groups_; }
    Dataset* settingsTable() const { return settings_; }

    QWidget* field(LetterField f) const { return fields_.value(f); }
    QLineEdit* lineField(LetterField f) const;
    QComboBox* yearBox() const { return year_; }
    QPushButton* button(const QString& caption) const;
    QPushButton* pickerButton(LetterField codeOrName) const { return pickerButtons_.value(codeOrName); }
    LetterFormPanels* formPanels() const { return panels_; }

    // "رکورد : N از : M" as last refreshed.
    QString positionText() const;
    void refreshPosition();

    // What the record search asks of the window it shows a letter in: go to the letter with this `ID`. A
    // letter begun or changed here is settled first (see UnsavedWork); false when the clerk stays on it.
    bool locateLetter(const QVariant& id);
    // What the contracts window hands over: the chosen contract's number into the letter's contract field,
    // as typing it there would (the letter goes into edit).
    void takeContract(const QString& number) override;
    // The closing steps: settle a letter begun or changed and not saved (save, drop or stay), close the
    // tables and the connection, hide. False when the clerk chose to stay.
    bool closeWindow();

    // The steps of the window's buttons, for the record search and for tests that do not click.
    void newLetter();
    // Saves the letter: the letter number (where required), the indicator number and the letter date are
    // checked first, with the messages Enter shows; nothing is stored while one fails. True when the letter
    // is stored.
    bool save();
    void enterEditMode();

    // A letter begun, or a stored letter changed, that no save has stored yet.
    bool hasUnsavedWork() const override;
    // Asks whether to save it, drop it, or stay on it (navigation, closing, the record search, a new letter).
    bool settleUnsavedWork() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildContent();
    QWidget* makeField(LetterField f);
    void bindFields();
    void declareKeys();
    void runAction(LetterAction action);
    void setMode(Mode mode);
    // After a new letter could not be begun: no letter begun, the kind's letters browsed.
    void backToBrowsing();
    void highlight();
    void focusField(LetterField f);
    void showSteps();

    void takeUpStoredLetter();
    void checkNumber();
    void lookUpSender();
    void lookUpReceiver();
    void lookUpGroup();
    void pick(const QString& picker, const QString& codeColumn, const QString& titleColumn,
              LetterField focusAfter, bool refocus = true);
    void move(void (Dataset::*step)(), bool toBrowse);
    void deleteLetter();
    void convert();
    void openImages();
    void pickContract();
    void printLetterForm(int form);  // the certificate letter of a form panel, over the current letter
    void openSearch();
    void showHistory();
    // The text read from the current letter's scanned page.
    void showPageText();
    // Follows the images window's reading of pages: how many wait, and a page that could not be read.
    void followPageReading();
    void setLetterValue(const QString& column, const QVariant& value);  // into edit first
    bool locateCode(Dataset& list, const QString& codeColumn);
    bool takeTitle(const QString& codeColumn, const QString& titleColumn, const QVariant& title);
    bool datesPass();  // the date check before anything posts a letter being written
    void notFound(platform::Prompter::Buttons buttons, platform::Prompter::Icon icon);

    ui::AppContext& context_;
    ui::Forms& forms_;
    const LetterKind& kind_;
    Dataset* letters_;
    Dataset* units_;
    Dataset* groups_;
    Dataset* settings_;
    ui::WindowConnection connection_;
    class LetterHistoryWindow* historyWindow_ = nullptr;
    class PageTextWindow* pageTextWindow_ = nullptr;
    class PageReading* reading_ = nullptr;
    QLabel* readingStatus_ = nullptr;
    QString readingFailure_;
    ui::bound::FieldBinding* binding_ = nullptr;
    ui::entry::KeyTable* keys_ = nullptr;
    ui::entry::DateField* dateField_ = nullptr;
    QMap<LetterField, QWidget*> fields_;
    QMap<LetterField, QPushButton*> pickerButtons_;
    QComboBox* year_ = nullptr;
    QLabel* position_ = nullptr;
    LetterFormPanels* panels_ = nullptr;
    QVector<QPushButton*> browseOnly_;
    QVector<QPushButton*> editOnly_;
    Mode mode_ = Mode::Browse;
    bool insertFailed_ = false;  // the last save of the pending new letter failed
};

}  // namespace dabir::letters
