#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace dabir {
class Dataset;
}

namespace dabir::app {
class AppContext;
class Forms;
namespace bound {
class DatasetGrid;
}
}  // namespace dabir::app

namespace dabir::finance {

// The texts of the contracts window.
namespace contractTexts {
inline const QString kContractColumn = QStringLiteral("قرارداد");
inline const QString kCompanyColumn = QStringLiteral("نام شركت");
inline const QString kContractSearch = QStringLiteral("شماره قرارداد");
inline const QString kCompanySearch = kCompanyColumn;
inline const QString kAccept = QStringLiteral("قبول &Enter");
inline const QString kCancel = QStringLiteral("انصراف &Esc");
// What a screen reader calls the window, which has no caption, and its grid.
inline const QString kSpokenName = QStringLiteral("انتخاب قرارداد");
}  // namespace contractTexts

// The contracts window (TForm16): choose a contract of gharardadha, narrowed by contract number and company
// name, and hand its number to the letter window that asked. The contracts live in a catalog of their own,
// reached through the site's contracts connection, never through the register's. A letter window asks by
// setting its marker (the property "outgoingMarker" for the outgoing letters, "incomingMarker" for the
// incoming ones) before showing this window modally; accept puts the number into that window's contract
// field and closes, and without a marker it does nothing. Both search boxes type Persian.
class ContractPickerWindow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool outgoingMarker READ outgoingMarker WRITE setOutgoingMarker)
    Q_PROPERTY(bool incomingMarker READ incomingMarker WRITE setIncomingMarker)
public:
    ContractPickerWindow(app::AppContext& context, app::Forms& forms, QWidget* parent = nullptr);

    bool outgoingMarker() const { return outgoing_; }
    void setOutgoingMarker(bool on) { outgoing_ = on; }
    bool incomingMarker() const { return incoming_; }
    void setIncomingMarker(bool on) { incoming_ = on; }

    // ADOTable1: gharardadha, read-only, filtered by the search boxes.
    Dataset* contractsTable() const { return contracts_; }
    app::bound::DatasetGrid* grid() const { return grid_; }
    QLineEdit* contractSearchBox() const { return contractSearch_; }
    QLineEdit* companySearchBox() const { return companySearch_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The filter the boxes stand for: "onvan_sharkat  Like  '*ab*' and garardad  Like  '*12*'", an
    // apostrophe typed in a box doubled inside its pattern; empty when both boxes are.
    static QString searchFilter(const QString& contract, const QString& company);

    // The actions, as the buttons and keys run them (each under the error guard).
    void handOver();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();
    void centreOnScreen();
    void showSequence();
    void applySearch();

    app::AppContext& context_;
    app::Forms& forms_;
    Dataset* contracts_;
    app::bound::DatasetGrid* grid_ = nullptr;
    QLineEdit* contractSearch_ = nullptr;
    QLineEdit* companySearch_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool outgoing_ = false;
    bool incoming_ = false;
};

}  // namespace dabir::finance
