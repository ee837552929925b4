#include "InsertGate.h"

#include "data/Dataset.h"

namespace dabir::app {

bool insertGateOpen(const QString& insertValue, bool administrator, bool gatePassword) {
    if (administrator || gatePassword)
        return true;
    return insertValue != QLatin1String("false");
}

void applyInsertGate(Dataset& table, const QString& insertValue, bool administrator, bool gatePassword) {
    table.setReadOnly(!insertGateOpen(insertValue, administrator, gatePassword));
}

}  // namespace dabir::app
