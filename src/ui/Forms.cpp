/*
 * Builds every window once, in the fixed start-up order, through the maker. A placeholder window
 * stands in for any name the maker does not make. The registry owns the windows, finds them by
 * object name with a linear search, and asks visible windows that hold unsaved work to settle it
 * before the program ends or the user changes.
 */
#include "Forms.h"

#include "PlaceholderWindow.h"
#include "UnsavedWork.h"
#include "WindowNames.h"

namespace dabir::ui {

const QStringList& Forms::startupOrder() {
    using namespace names;
    static const QStringList order{
        kStart,
        kMain,
        kSubjectGroups,
        kUnits,
        kCompanies,
        kBankLedger,
        kIncomingLetters,
        kPlaceholder6,
        kSavingNotice,
        kLogin,
        kSubjectPicker,
        kOutgoingLetters,
        kCompaniesPicker,
        kBackground,
        kNetworkUsers,
        kMessageSend,
        kMessageNotice,
        kUsers,
        kUnitsPicker,
        kRefundTownships,
        kTreasuryRequest,
        kDataEntryBalance,
        kPettyCash,
        kBankRemittance,
        kPettyCashTownships,
        kContractPicker,
        kOfficials,
        kRecordSearch,
        kPlaceholder33,
        kLetterImages,
        kAbout,
        kPlaceholderMain,
    };
    return order;
}

Forms::Forms(AppContext& context, WindowMaker maker) : context_(context), maker_(std::move(maker)) {
    const QStringList& order = startupOrder();
    windows_.reserve(order.size());
    // While this loop runs, window() sees only the windows made so far.
    for (const QString& name : order) windows_.push_back(create(name));
}

// Destroys the windows from the last created back to the first, an order the vector's own
// destructor does not promise.
Forms::~Forms() {
    while (!windows_.empty()) windows_.pop_back();
}

std::unique_ptr<QWidget> Forms::create(const QString& objectName) {
    // Windows take the registry and reach the others only when shown, so creation order alone matters.
    if (maker_) {
        if (auto window = maker_(objectName, *this))
            return window;
    }
    return std::make_unique<PlaceholderWindow>(objectName);
}

// The first window with the name wins.
QWidget* Forms::window(const QString& objectName) const {
    for (const auto& w : windows_) {
        if (w->objectName() == objectName)
            return w.get();
    }
    return nullptr;
}

std::vector<QWidget*> Forms::windows() const {
    std::vector<QWidget*> all;
    all.reserve(windows_.size());
    for (const auto& w : windows_) all.push_back(w.get());
    return all;
}

// Hidden windows and windows without unsaved work are skipped, and the loop stops at the first
// window that declines.
bool Forms::settleUnsavedWork() const {
    for (const auto& w : windows_) {
        auto* work = dynamic_cast<UnsavedWork*>(w.get());
        if (work && w->isVisible() && !work->settleUnsavedWork())
            return false;
    }
    return true;
}

}  // namespace dabir::ui
