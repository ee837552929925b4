/*
 * Makes a new window for an object name, passing each one the registry's shared context and the
 * registry itself. The name is compared with the ui::names constants in turn; the first match
 * makes its window, and the caller owns what is returned. Some window classes serve several names,
 * set apart by a kind or a description: incoming and outgoing letters, refund and petty-cash
 * township lists, and the reference list editors and pickers. Only the message-notice window is
 * wired up further after it is made.
 */
#include "WindowCatalog.h"

#include "app/MainWindow.h"
#include "finance/BankLedgerWindow.h"
#include "finance/BankRemittanceWindow.h"
#include "finance/ContractPickerWindow.h"
#include "finance/DataEntryBalanceWindow.h"
#include "finance/PettyCashWindow.h"
#include "finance/TownshipListWindow.h"
#include "finance/TreasuryRequestWindow.h"
#include "letters/LetterImagesWindow.h"
#include "letters/LetterWindow.h"
#include "letters/RecordSearchWindow.h"
#include "reference/OfficialsWindow.h"
#include "reference/ReferenceWindows.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "users/MessageNoticeWindow.h"
#include "users/MessagePoll.h"
#include "users/MessageSendWindow.h"
#include "users/NetworkUsersWindow.h"
#include "users/UsersWindow.h"

namespace dabir::windows {

std::unique_ptr<QWidget> makeWindow(const QString& objectName, ui::Forms& forms) {
    namespace names = ui::names;
    // Incoming and outgoing letters share one class and differ only by the LetterKind they are
    // given.
    if (objectName == names::kIncomingLetters)
        return std::make_unique<letters::LetterWindow>(forms.context(), forms,
                                                       letters::LetterKind::incoming());
    if (objectName == names::kOutgoingLetters)
        return std::make_unique<letters::LetterWindow>(forms.context(), forms,
                                                       letters::LetterKind::outgoing());
    if (objectName == names::kLetterImages)
        return std::make_unique<letters::LetterImagesWindow>(forms.context(), forms);
    if (objectName == names::kRecordSearch)
        return std::make_unique<letters::RecordSearchWindow>(forms.context(), forms);
    if (objectName == names::kUsers)
        return std::make_unique<users::UsersWindow>(forms.context(), forms);
    if (objectName == names::kOfficials)
        return std::make_unique<reference::OfficialsWindow>(forms.context(), forms);
    if (objectName == names::kNetworkUsers)
        return std::make_unique<users::NetworkUsersWindow>(forms.context(), forms);
    if (objectName == names::kMessageSend)
        return std::make_unique<users::MessageSendWindow>(forms.context(), forms);
    if (objectName == names::kMessageNotice) {
        // Kept as the derived type so that poll() can be reached before the window is returned.
        auto window = std::make_unique<users::MessageNoticeWindow>(forms.context(), forms);
        // The main window, made before, ticks the message poll.
        if (auto* main = forms.find<app::MainWindow>(names::kMain))
            QObject::connect(main, &app::MainWindow::messagePollDue, window->poll(),
                             &users::MessagePoll::poll);
        return window;
    }
    using namespace finance;
    if (objectName == names::kBankLedger)
        return std::make_unique<BankLedgerWindow>(forms.context(), forms);
    if (objectName == names::kDataEntryBalance)
        return std::make_unique<DataEntryBalanceWindow>(forms.context(), forms);
    if (objectName == names::kContractPicker)
        return std::make_unique<ContractPickerWindow>(forms.context(), forms);
    if (objectName == names::kPettyCash)
        return std::make_unique<PettyCashWindow>(forms.context(), forms);
    if (objectName == names::kBankRemittance)
        return std::make_unique<BankRemittanceWindow>(forms.context(), forms);
    // One township-list class serves both names; the TownshipListKind chooses refunds or petty
    // cash.
    if (objectName == names::kRefundTownships)
        return std::make_unique<TownshipListWindow>(forms.context(), forms, TownshipListKind::refunds());
    if (objectName == names::kPettyCashTownships)
        return std::make_unique<TownshipListWindow>(forms.context(), forms, TownshipListKind::pettyCash());
    if (objectName == names::kTreasuryRequest)
        return std::make_unique<TreasuryRequestWindow>(forms.context(), forms);
    using namespace reference;
    // The three list editors share ListEditor and differ only by the description passed in; the
    // three pickers work the same way with ReferencePicker.
    if (objectName == names::kSubjectGroups)
        return std::make_unique<ListEditor>(forms.context(), forms, subjectGroupsEditor());
    if (objectName == names::kUnits)
        return std::make_unique<ListEditor>(forms.context(), forms, unitsEditor());
    if (objectName == names::kCompanies)
        return std::make_unique<ListEditor>(forms.context(), forms, companiesEditor());
    if (objectName == names::kSubjectPicker)
        return std::make_unique<ReferencePicker>(forms.context(), forms, subjectPicker());
    if (objectName == names::kCompaniesPicker)
        return std::make_unique<ReferencePicker>(forms.context(), forms, companiesPicker());
    if (objectName == names::kUnitsPicker)
        return std::make_unique<ReferencePicker>(forms.context(), forms, unitsPicker());
    // An unknown name makes no window and returns nullptr.
    return nullptr;
}

}  // namespace dabir::windows
