#pragma once

#include <QLineEdit>

namespace dabir::ui::entry {

// An entry box that reads from the right whatever it holds: digits and dates line up with the Persian
// texts of the form instead of jumping to the left edge.
inline void alignRight(QLineEdit* box) {
    box->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
}

}  // namespace dabir::ui::entry
