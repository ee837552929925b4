#include "WindowCatalog.h"

#include "app/Forms.h"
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
#include "users/UsersWindow.h"
#include "reference/ReferenceWindows.h"
#include "users/MessageNoticeWindow.h"
#include "users/MessageSendWindow.h"
#include "users/NetworkUsersWindow.h"

namespace dabir::windows {

std::unique_ptr<QWidget> makeWindow(const QString& objectName, app::Forms& forms) {
    if (objectName == QLatin1String("TForm5"))
        return std::make_unique<letters::LetterWindow>(forms.context(), forms, letters::LetterKind::incoming());
    if (objectName == QLatin1String("TForm12"))
        return std::make_unique<letters::LetterWindow>(forms.context(), forms, letters::LetterKind::outgoing());
    if (objectName == QLatin1String("TForm34"))
        return std::make_unique<letters::LetterImagesWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm22"))
        return std::make_unique<letters::RecordSearchWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm21"))
        return std::make_unique<users::UsersWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm23"))
        return std::make_unique<reference::OfficialsWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm15"))
        return std::make_unique<users::NetworkUsersWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm19"))
        return std::make_unique<users::MessageSendWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm20"))
        return std::make_unique<users::MessageNoticeWindow>(forms.context(), forms);
    using namespace finance;
    if (objectName == QLatin1String("TForm4"))
        return std::make_unique<BankLedgerWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm29"))
        return std::make_unique<DataEntryBalanceWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm16"))
        return std::make_unique<ContractPickerWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm30"))
        return std::make_unique<PettyCashWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm31"))
        return std::make_unique<BankRemittanceWindow>(forms.context(), forms);
    if (objectName == QLatin1String("TForm27"))
        return std::make_unique<TownshipListWindow>(forms.context(), forms, TownshipListKind::refunds());
    if (objectName == QLatin1String("TForm32"))
        return std::make_unique<TownshipListWindow>(forms.context(), forms, TownshipListKind::pettyCash());
    if (objectName == QLatin1String("TForm28"))
        return std::make_unique<TreasuryRequestWindow>(forms.context(), forms);
    using namespace reference;
    if (objectName == QLatin1String("Tform1"))
        return std::make_unique<ListEditor>(forms.context(), forms, subjectGroupsEditor());
    if (objectName == QLatin1String("Tform2"))
        return std::make_unique<ListEditor>(forms.context(), forms, unitsEditor());
    if (objectName == QLatin1String("Tform3"))
        return std::make_unique<ListEditor>(forms.context(), forms, companiesEditor());
    if (objectName == QLatin1String("TForm11"))
        return std::make_unique<ReferencePicker>(forms.context(), forms, subjectPicker());
    if (objectName == QLatin1String("TForm13"))
        return std::make_unique<ReferencePicker>(forms.context(), forms, companiesPicker());
    if (objectName == QLatin1String("TForm26"))
        return std::make_unique<ReferencePicker>(forms.context(), forms, unitsPicker());
    return nullptr;
}

}  // namespace dabir::windows
