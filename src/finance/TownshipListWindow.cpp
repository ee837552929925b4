/*
 * Builds the township letter window for either of two kinds, refund beneficiaries or petty-cash
 * rows; the table, township and amount columns, large-amounts option and report template all come
 * from a TownshipListKind. A show the program asks for reopens the connection over the rows and
 * settings tables. Accept filters the rows to one list code and township, sums the kind's amount
 * column into the settings row as t, prints the kind's report and then clears the filter. The F1
 * button, or Enter in the list-code box, fetches a township title from the companies and persons
 * list, and cancel or Esc closes the connection before the dialog ends.
 */
#include "TownshipListWindow.h"

#include "Amounts.h"
#include "FinanceRun.h"
#include "FinanceTexts.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/filter/Filter.h"
#include "reference/ListEditor.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"
#include "ui/entry/DigitInput.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dabir::finance {

// Refunds read etelaat_esterdadi, match the township in nam_shahrstan, total mablagh and show the
// large-amounts check box.
TownshipListKind TownshipListKind::refunds() {
    return {ui::names::kRefundTownships,
            QStringLiteral("etelaat_esterdadi"),
            QStringLiteral("nam_shahrstan"),
            QStringLiteral("mablagh"),
            true,
            &reports::templates::townshipRefundList};
}

// Petty cash reads tankha_varizi, matches nam_shahrestan, totals the tankha_varizi column and
// hides the large-amounts box, so selection never adds the mablagh condition for this kind.
TownshipListKind TownshipListKind::pettyCash() {
    return {ui::names::kPettyCashTownships,
            QStringLiteral("tankha_varizi"),
            QStringLiteral("nam_shahrestan"),
            QStringLiteral("tankha_varizi"),
            false,
            &reports::templates::townshipPettyCashList};
}

// Both datasets are parented to the window and handed to the connection together, so reopening and
// closing act on the rows and the settings row at once.
TownshipListWindow::TownshipListWindow(ui::AppContext& context, ui::Forms& forms, TownshipListKind kind,
                                       QWidget* parent)
    : QDialog(parent),
      context_(context),
      forms_(forms),
      kind_(std::move(kind)),
      rows_(new Dataset(kind_.table, this)),
      settings_(makeSettingsTable(this)),
      connection_(context.session(), {rows_, settings_}) {
    setObjectName(kind_.objectName);
    setWindowTitle(texts::kTownshipCaption);
    setLayoutDirection(Qt::RightToLeft);
    rows_->setObjectName(QStringLiteral("ADOTable1"));
    // Filtering is switched on once here; printList only swaps the filter text, using an empty
    // text for no selection.
    rows_->setFiltered(true);
    settings_->setObjectName(QStringLiteral("ADOTable2"));
    buildContent();
}

TownshipListWindow::~TownshipListWindow() = default;

void TownshipListWindow::buildContent() {
    listCode_ = new QLineEdit(this);
    listCode_->setObjectName(QStringLiteral("Edit1"));
    // The window's own event filter takes Enter in this box and opens the companies list instead.
    listCode_->installEventFilter(this);
    ui::entry::acceptPersianDigits(listCode_);
    township_ = new QLineEdit(this);
    township_->setObjectName(QStringLiteral("Edit2"));
    companies_ = new QPushButton(texts::kF1, this);
    companies_->setObjectName(QStringLiteral("Button1"));
    // Auto-default is off on every button, so Enter in a box does not press accept or cancel.
    companies_->setAutoDefault(false);
    largeOnly_ = new QCheckBox(texts::kLargeOnly, this);
    largeOnly_->setObjectName(QStringLiteral("CheckBox1"));
    largeOnly_->setVisible(kind_.offersLargeOnly);

    accept_ = new QPushButton(texts::kAccept, this);
    accept_->setObjectName(QStringLiteral("BitBtn1"));
    accept_->setAutoDefault(false);
    cancel_ = new QPushButton(texts::kCancel, this);
    cancel_->setObjectName(QStringLiteral("BitBtn2"));
    cancel_->setAutoDefault(false);
    connect(companies_, &QPushButton::clicked, this, context_.guard([this] { showCompanies(); }));
    connect(accept_, &QPushButton::clicked, this, context_.guard([this] { printList(); }));
    connect(cancel_, &QPushButton::clicked, this, context_.guard([this] { closeWindow(); }));

    auto* fields = new QGridLayout;
    auto* codeLabel = new QLabel(texts::kListCode, this);
    codeLabel->setBuddy(listCode_);
    auto* townLabel = new QLabel(texts::kTownship, this);
    townLabel->setBuddy(township_);
    fields->addWidget(codeLabel, 0, 0);
    fields->addWidget(listCode_, 0, 1);
    fields->addWidget(townLabel, 1, 0);
    fields->addWidget(township_, 1, 1);
    fields->addWidget(companies_, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(largeOnly_);
    layout->addLayout(buttons);
    // The window is 30 pixels taller when the large-amounts box shows: 170 against 140.
    setFixedSize(380, kind_.offersLargeOnly ? 170 : 140);
}

// Enter in the list-code box opens the companies and persons list, as the F1 button does.
bool TownshipListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listCode_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            context_.run([this] { showCompanies(); });
            // Returning true swallows the key, so the line edit never receives this Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TownshipListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example the window being restored; only
    // a show the program makes reopens the connection and reloads the data.
    if (event->spontaneous())
        return;
    context_.run([this] { connection_.reopen(); });
}

QString TownshipListWindow::selection() const {
    // Both typed values go through the layer's literal checks: the list code must be a number and the
    // township cannot close its quotes early, so nothing typed can widen the selection. The township is
    // compared as searches compare (a pattern without wildcards): a name typed with the Arabic yeh or kaf
    // finds the rows written with the Persian ones, and the other way round. A wildcard would widen it, so
    // none is taken.
    const QString township = township_->text();
    // Both wildcards are refused before any literal is built, and the throw leaves the rows'
    // filter unchanged.
    if (township.contains(QLatin1Char('*')) || township.contains(QLatin1Char('%')))
        throw DataError(texts::kTownshipWildcardText);
    QString text = QStringLiteral("sh_fehrest = ") + filter::typedNumberLiteral(listCode_->text()) +
                   QStringLiteral(" and %1 like ").arg(kind_.townshipColumn) +
                   filter::typedTextLiteral(township);
    // The check box is read only for a kind that offers it; for petty cash its state is never
    // consulted.
    if (kind_.offersLargeOnly && largeOnly_->isChecked())
        text += QStringLiteral(" and mablagh > 5000000");
    return text;
}

void TownshipListWindow::printList() {
    // If selection throws, the filter stays as it was and none of the steps below run.
    rows_->setFilter(selection());
    // The total covers only the filtered rows; for example two rows of 2000000 and 3500000 post
    // 5500000 as t.
    const qint64 total = sumOfAmounts(*rows_, kind_.amountColumn);
    // The cursor goes back to the first row, whatever row the summing left current, so the report
    // starts at the top.
    rows_->first();
    postSettings(*settings_, {{"t", plainDigits(total)}});
    runReport(context_, kind_.report(siteLetterhead()), *rows_, *settings_);
    // Emptying the filter after printing lets the table hold every row again until the next run.
    rows_->setFilter(QString());
    rows_->first();
}

// The companies and persons list, to choose the township from: the chosen entry's title replaces the
// township box's text; leaving the list without a choice keeps it.
void TownshipListWindow::showCompanies() {
    // When no window is registered under that name, or it is not a list editor, the call does
    // nothing.
    auto* companies = qobject_cast<reference::ListEditor*>(forms_.window(ui::names::kCompanies));
    if (!companies)
        return;
    // An empty title counts as no choice, so the township box keeps what was typed.
    if (const std::optional<QString> title = companies->chooseTitle(); title && !title->isEmpty())
        township_->setText(*title);
    // The window and its township box take back the focus once the companies list returns.
    activateWindow();
    township_->setFocus(Qt::OtherFocusReason);
}

void TownshipListWindow::reject() {
    // Esc and closing from the title bar end through closeWindow, so they close the connection as
    // the cancel button does.
    context_.run([this] { closeWindow(); });
}

void TownshipListWindow::closeWindow() {
    // The connection is closed first; done then ends the dialog with the Rejected result.
    connection_.close();
    done(QDialog::Rejected);
}

}  // namespace dabir::finance
