/*
 * Holds the session's shared state; both stored rows are guarded pointers, so a table that has
 * been deleted reads back as nullptr.
 */
#include "Session.h"

#include "AccountSettings.h"
#include "data/Dataset.h"

namespace dabir::ui {

Dataset* Session::settingsRow() const {
    return settingsRow_;
}

void Session::setSettingsRow(Dataset* row) {
    settingsRow_ = row;
}

Dataset* Session::userRow() const {
    return userRow_;
}

void Session::setUserRow(Dataset* row) {
    userRow_ = row;
}

QString Session::workDate() const {
    // The date is read through the row at every call, so a changed date shows at once. A closed or
    // deleted table gives an empty string.
    return settingsRow_ && settingsRow_->isOpen() ? settingsRow_->text(QStringLiteral("date")) : QString();
}

const AccountSettings& Session::accounts() const {
    // One default-built instance, shared by all callers, stands in until setAccounts supplies one,
    // so callers never get a null reference.
    static const AccountSettings none;
    return accounts_ ? *accounts_ : none;
}

}  // namespace dabir::ui
