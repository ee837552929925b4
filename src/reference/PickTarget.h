#pragma once

#include <QPointer>
#include <QString>

namespace dabir {
class Dataset;
}

namespace dabir::reference {

// Where a picker's accept writes: the caller's letter table (its current row) and the column pair named by
// the caller. The companies picker fills the title column alone (codeColumn empty).
struct PickTarget {
    QPointer<Dataset> rows;
    QString codeColumn;
    QString titleColumn;
};

}  // namespace dabir::reference
