/*
 * Prints the refund rows whose registration date falls in a range chosen with two rows of day,
 * month and year lists. printBalance composes both ends, widens their years into full registration
 * dates against the current solar year, checks each end with the letter windows' date rules,
 * filters the refund dataset, stores the dates as chosen in the settings row and runs the report.
 * Afterwards the tables are read again unfiltered over a new connection, and the window stays
 * open. Each programmatic show reopens the connection, empties the stored dates and puts the focus
 * in a hidden field where Enter runs the balance.
 */
#include "DataEntryBalanceWindow.h"

#include "platform/SolarDate.h"

#include "FinanceRun.h"
#include "FinanceTexts.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/entry/DateRules.h"
#include "data/filter/Filter.h"
#include "data/site/DateSettings.h"
#include "reports/templates/FinanceTemplates.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/KeyTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dabir::finance {

namespace {

const QString kSeparator = QStringLiteral("/");
// The year the list starts on; the site's letter years follow it.
const QString kFirstYear = QStringLiteral("89");

// Zero-padded to two digits: numbered(1, 12) gives "01" through "12".
QStringList numbered(int from, int to) {
    QStringList items;
    for (int n = from; n <= to; ++n) items << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return items;
}

// Editable so a value can be typed as well as chosen; NoInsert keeps typed text out of the items.
QComboBox* dateList(const QStringList& items, const QString& accessibleName, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    list->setAccessibleName(accessibleName);
    ui::entry::acceptPersianDigits(list);
    list->setMinimumContentsLength(4);
    return list;
}

}  // namespace

DataEntryBalanceWindow::DataEntryBalanceWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      forms_(forms),
      refunds_(new Dataset(QStringLiteral("etelaat_esterdadi"), this)),
      settings_(makeSettingsTable(this)),
      connection_(context.session(), {refunds_, settings_}) {
    setObjectName(ui::names::kDataEntryBalance);
    setWindowTitle(balanceTexts::kCaption);
    setLayoutDirection(Qt::RightToLeft);
    refunds_->setObjectName(QStringLiteral("ADOTable1"));
    refunds_->setFiltered(true);
    settings_->setObjectName(QStringLiteral("ADOTable2"));
    buildContent();
}

DataEntryBalanceWindow::~DataEntryBalanceWindow() = default;

// --- building
// -----------------------------------------------------------------------------------------------

DataEntryBalanceWindow::DateLists DataEntryBalanceWindow::makeLists(const QString& caption, QGridLayout* grid,
                                                                    int row) {
    // kFirstYear first, then the site's letter years in their order with duplicates skipped:
    // letter years "89", "90" give 89, 90.
    QStringList years{kFirstYear};
    for (const QString& year : site::readDateSettings().letterYears)
        if (!years.contains(year))
            years << year;
    DateLists lists;
    lists.day = dateList(numbered(1, 31), caption + QLatin1Char(' ') + balanceTexts::kDay, this);
    lists.month = dateList(numbered(1, 12), caption + QLatin1Char(' ') + balanceTexts::kMonth, this);
    lists.year = dateList(years, caption + QLatin1Char(' ') + balanceTexts::kYear, this);
    // Day and month start blank, so they must be chosen; the year starts at kFirstYear.
    lists.day->setCurrentIndex(-1);
    lists.month->setCurrentIndex(-1);
    lists.year->setCurrentText(kFirstYear);

    auto* label = new QLabel(caption, this);
    label->setBuddy(lists.day);
    grid->addWidget(label, row, 0);
    // Right to left: day, month, year, as a date reads.
    int column = 1;
    for (QComboBox* list : {lists.day, lists.month, lists.year}) {
        if (column > 1)
            grid->addWidget(new QLabel(kSeparator, this), row, column++, Qt::AlignCenter);
        grid->addWidget(list, row, column++);
    }
    return lists;
}

void DataEntryBalanceWindow::buildContent() {
    auto* grid = new QGridLayout;
    // Column headings over the day, month and year lists of both rows.
    grid->addWidget(new QLabel(balanceTexts::kDay, this), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(balanceTexts::kMonth, this), 0, 3, Qt::AlignCenter);
    grid->addWidget(new QLabel(balanceTexts::kYear, this), 0, 5, Qt::AlignCenter);
    from_ = makeLists(balanceTexts::kFrom, grid, 1);
    to_ = makeLists(balanceTexts::kTo, grid, 2);

    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("SortBox"));
    sort_->addItem(balanceTexts::kSortDate);
    // Only the date order exists, so the box shows it and cannot be changed.
    sort_->setEnabled(false);
    auto* sortRow = new QHBoxLayout;
    auto* sortLabel = new QLabel(balanceTexts::kSortBy, this);
    sortLabel->setBuddy(sort_);
    sortRow->addWidget(sortLabel);
    sortRow->addWidget(sort_, 1);

    accept_ = new QPushButton(balanceTexts::kAccept, this);
    accept_->setObjectName(QStringLiteral("AcceptButton"));
    cancel_ = new QPushButton(balanceTexts::kCancel, this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    // Neither button is auto-default, so Enter in a list clicks no button; Enter runs the balance
    // from the hidden fields.
    for (QPushButton* button : {accept_, cancel_}) button->setAutoDefault(false);
    connect(accept_, &QPushButton::clicked, this, context_.guard([this] { printBalance(); }));
    connect(cancel_, &QPushButton::clicked, this, context_.guard([this] { closeWindow(); }));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);

    // Two fields the user does not see: the focus waits in them so that Enter runs the balance at once.
    hidden1_ = new QLineEdit(this);
    hidden1_->setObjectName(QStringLiteral("HiddenField1"));
    hidden2_ = new QLineEdit(this);
    hidden2_->setObjectName(QStringLiteral("HiddenField2"));
    for (QLineEdit* field : {hidden1_, hidden2_}) {
        // A screen reader still lands in them: it says what Enter does there.
        field->setAccessibleName(balanceTexts::kAccept + QStringLiteral(" Enter"));
        // Zero size at the corner: they take the focus without being seen.
        field->setFixedSize(0, 0);
        field->move(0, 0);
    }
    // From the first field the focus moves on to the second before the click, so once the run ends
    // the focus waits in the second field and Enter there clicks accept again.
    new ui::entry::KeyTable(context_, this,
                            {
                                {hidden1_,
                                 [this] {
                                     hidden2_->setFocus(Qt::OtherFocusReason);
                                     accept_->click();
                                 }},
                                {hidden2_, [this] { accept_->click(); }},
                            });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(balanceTexts::kPrompt, this));
    layout->addLayout(grid);
    layout->addLayout(sortRow);
    layout->addLayout(buttons);
    // The window takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// --- dates and filter
// ---------------------------------------------------------------------------------------

QString DataEntryBalanceWindow::composeDate(const QString& year, const QString& month, const QString& day) {
    // No padding or checking: empty parts give "89//05".
    return year + kSeparator + month + kSeparator + day;
}

QString DataEntryBalanceWindow::registrationDate(const QString& year, const QString& month,
                                                 const QString& day, int referenceYear) {
    // A negative full year means the year is neither two nor four digits; the empty result makes
    // printBalance warn.
    const int full = entry::fullYear(year, referenceYear);
    if (full < 0)
        return {};
    return composeDate(QString::number(full), month, day);
}

QString DataEntryBalanceWindow::rangeFilter(const QString& firstRegistrationDate,
                                            const QString& lastRegistrationDate) {
    return QStringLiteral("data_sabt >=") + filter::typedTextLiteral(firstRegistrationDate) +
           QStringLiteral("and data_sabt <=") + filter::typedTextLiteral(lastRegistrationDate);
}

// --- showing and closing
// ------------------------------------------------------------------------------------

void DataEntryBalanceWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Shows sent by the window system skip the sequence, as in the other windows.
    context_.run([this] { showSequence(); });
}

void DataEntryBalanceWindow::showSequence() {
    hidden1_->setFocus(Qt::OtherFocusReason);
    connection_.reopen();
    // Emptied so firstDate() and lastDate() stay empty until a run composes them.
    firstDate_.clear();
    lastDate_.clear();
}

void DataEntryBalanceWindow::reject() {
    context_.run([this] { closeWindow(); });
}

void DataEntryBalanceWindow::closeWindow() {
    connection_.close();
    done(QDialog::Rejected);
}

// --- the run
// ------------------------------------------------------------------------------------------------

void DataEntryBalanceWindow::printBalance() {
    // The stored dates keep the year as chosen for the heading, while first and last carry the
    // full year for the filter: in 1405 year "89", month "01", day "01" gives "89/01/01" here and
    // "1389/01/01" below.
    firstDate_ = composeDate(from_.year->currentText(), from_.month->currentText(), from_.day->currentText());
    lastDate_ = composeDate(to_.year->currentText(), to_.month->currentText(), to_.day->currentText());
    // The context's clock gives the reference year that settles each two-digit year's century.
    const int thisYear = platform::solarYear(context_.clock());
    const QString first = registrationDate(from_.year->currentText(), from_.month->currentText(),
                                           from_.day->currentText(), thisYear);
    const QString last =
        registrationDate(to_.year->currentText(), to_.month->currentText(), to_.day->currentText(), thisYear);
    // A year that is neither two nor four digits names no year of the registration dates.
    if (first.isEmpty() || last.isEmpty()) {
        context_.prompter().show(
            {platform::Prompter::Icon::Warning, {}, balanceTexts::kPrompt, platform::Prompter::Buttons::Ok});
        (first.isEmpty() ? from_.year : to_.year)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The to end is checked only when the from end passes, so messages come for one end at a time.
    if (!passesDateCheck(from_, thisYear) || !passesDateCheck(to_, thisYear))
        return;
    // The filter is set before the dates are stored and the report runs, so the report reads only
    // the rows in range.
    refunds_->setFilter(rangeFilter(first, last));
    storeDates();
    runReport(context_, reports::templates::dataEntryBalance(), *refunds_, *settings_);
    // The preview has closed: the tables are read again over a new connection, all rows in view.
    connection_.close();
    refunds_->setFilter(QString());
    connection_.reopen();
}

// A date chosen from the lists must be a date text and pass the letter windows' date check, with its
// messages, before it selects anything: a day or month left empty ("89//05") or a day the month has not
// would select other rows than the clerk meant. The list of the first failing part takes the focus.
bool DataEntryBalanceWindow::passesDateCheck(const DateLists& lists, int thisYear) {
    // The year goes back to two digits so the date has the short form the letter windows check; a
    // four-digit year is checked the same way.
    const int full = entry::fullYear(lists.year->currentText(), thisYear);
    const QString date =
        composeDate(entry::twoDigitYear(full), lists.month->currentText(), lists.day->currentText());
    if (!entry::hasDateForm(date)) {
        context_.prompter().show({platform::Prompter::Icon::Warning, platform::Prompter::applicationTitle(),
                                  texts::kDateFormText, platform::Prompter::Buttons::Ok});
        (entry::hasDateForm(
             composeDate(QStringLiteral("00"), lists.month->currentText(), QStringLiteral("00")))
             ? lists.day
             : lists.month)
            ->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // An empty message list is a pass; letterYearRange bounds the years the check accepts.
    const entry::DateOutcome checked = entry::checkDate(date, entry::letterYearRange(QString(), thisYear));
    if (checked.messages.isEmpty())
        return true;
    for (const QString& message : checked.messages)
        context_.prompter().show({platform::Prompter::Icon::None, platform::Prompter::applicationTitle(),
                                  message, platform::Prompter::Buttons::Ok});
    const QString& first = checked.messages.constFirst();
    // Messages beginning with the words of kYear or kMonth point at that list; any other points at
    // the day.
    QComboBox* wrong = first.startsWith(QStringLiteral("سال"))   ? lists.year
                       : first.startsWith(QStringLiteral("ماه")) ? lists.month
                                                                 : lists.day;
    wrong->setFocus(Qt::OtherFocusReason);
    return false;
}

// The dates as chosen, with the two-digit year, for the report's heading.
void DataEntryBalanceWindow::storeDates() {
    // "t" holds the first date and "t2" the last, as the report heading reads them.
    postSettings(*settings_, {{"t", firstDate_}, {"t2", lastDate_}});
}

}  // namespace dabir::finance
