#pragma once

#include <QString>

namespace dabir {
class Dataset;
}

// What one window hands another, as interfaces a window implements and another finds in the registry
// (Forms::window, then dynamic_cast): no window sets properties on another or looks inside it by object
// name. The reference pickers' target is reference::PickTarget.
namespace dabir::ui {

// A window with a contract field that the contracts window fills (the letter windows).
class ContractTaker {
public:
    virtual ~ContractTaker() = default;
    // Puts the chosen contract number into the field, as typing it would.
    virtual void takeContract(const QString& number) = 0;
};

// The contracts window as the windows that ask it see it: the asking window is named before the contracts
// window is shown modally, and accept hands the chosen number to that window alone. Closing forgets who
// asked.
class ContractSource {
public:
    virtual ~ContractSource() = default;
    virtual void askFor(ContractTaker& taker) = 0;
};

// A window whose main table the main window gates before opening it: whether the current user may add rows
// there (see app::applyInsertGate).
class InsertGated {
public:
    virtual ~InsertGated() = default;
    virtual Dataset* gatedTable() const = 0;
};

// A list the main window opens with every row showing, whatever filter its last use left (the users list).
class ShowsEveryRow {
public:
    virtual ~ShowsEveryRow() = default;
    virtual void showEveryRow() = 0;
};

}  // namespace dabir::ui
