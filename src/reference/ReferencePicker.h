#pragma once

#include "PickTarget.h"

#include <QDialog>

namespace dabir::app {
class AppContext;
class Forms;
}  // namespace dabir::app

namespace dabir::reference {

// The three reference pickers (subjects TForm11, companies TForm13, units TForm26): a list to choose
// from, accept writing the chosen entry into the caller's letter row, cancel, and the list's editor for a
// missing entry.
class ReferencePicker : public QDialog {
    Q_OBJECT
public:
    // Sets the target, shows the picker modally and returns when it has closed (the target is cleared
    // then). The only result is what accept wrote into the caller's row.
    virtual void pick(const PickTarget& target) = 0;
    virtual const PickTarget& target() const = 0;

protected:
    using QDialog::QDialog;
};

}  // namespace dabir::reference
