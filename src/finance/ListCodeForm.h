#pragma once

#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;

namespace dabir::finance {

// The content of a window that asks only for a list code: the label and its field on one line, and below
// them "قبول", the default button that Enter in the field presses, and "انصراف". The field takes Persian
// digits and holds ASCII ones.
struct ListCodeForm {
    QLineEdit* field = nullptr;
    QPushButton* accept = nullptr;
    QPushButton* cancel = nullptr;

    static ListCodeForm build(QDialog& window, const QString& label);
};

}  // namespace dabir::finance
