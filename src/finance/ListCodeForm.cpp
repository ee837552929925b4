/*
 * Fills a dialog with a list-code field, its label and accept and cancel buttons, all parented to
 * the dialog, which owns them. It returns raw pointers to the field and buttons so the caller can
 * connect them.
 */
#include "ListCodeForm.h"

#include "FinanceTexts.h"

#include "ui/entry/DigitInput.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabir::finance {

ListCodeForm ListCodeForm::build(QDialog& window, const QString& label) {
    ListCodeForm form;
    form.field = new QLineEdit(&window);
    form.field->setObjectName(QStringLiteral("Edit1"));
    ui::entry::acceptPersianDigits(form.field);
    auto* caption = new QLabel(label, &window);
    caption->setBuddy(form.field);
    form.accept = new QPushButton(texts::kAccept, &window);
    form.accept->setObjectName(QStringLiteral("BitBtn1"));
    form.accept->setDefault(true);
    form.cancel = new QPushButton(texts::kCancel, &window);
    form.cancel->setObjectName(QStringLiteral("BitBtn2"));
    // Cancel never becomes default when focused, so Enter presses Accept wherever the focus sits
    // in the form.
    form.cancel->setAutoDefault(false);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(caption);
    fieldRow->addWidget(form.field, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(form.accept);
    buttons->addWidget(form.cancel);
    // The vertical layout is installed on the window itself; a window that already has a layout
    // would not take it.
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(fieldRow);
    layout->addLayout(buttons);
    return form;
}

}  // namespace dabir::finance
