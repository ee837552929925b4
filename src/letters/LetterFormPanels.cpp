/*
 * Builds the six standard letter forms from a table of definitions, one hidden panel each, and
 * binds every box through one FieldBinding to a column of the letters dataset. A form's place in
 * that table is its index, which names the panel, its menu action and the printer's argument. One
 * KeyTable moves Enter through each panel's boxes. A panel's accept commits the boxes, runs the
 * check, edits, refreshes and prints; bank drop-downs start empty until offerBankBranches fills
 * them.
 */
#include "LetterFormPanels.h"

#include "LetterTexts.h"
#include "data/Dataset.h"
#include "platform/MenuCaption.h"
#include "ui/AppContext.h"
#include "ui/bound/FieldBinding.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/KeyTable.h"
#include "ui/entry/RightAligned.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace dabir::letters {

namespace {

// Which fixed list a box's drop-down offers; None makes the box a plain line edit instead.
enum class Choices { None, Title, Employment, CancelIssue, Bank };

struct FormBox {
    QString label;
    // The dataset column the box is bound to; it also becomes the widget's object name, which
    // LetterFormPanel::box searches.
    const char* column;
    Choices choices = Choices::None;
    bool sameLine = false;  // beside the box before it
    // What a screen reader calls the box when its label does not say it alone (no label, or the label of
    // another box of the form); empty: the label.
    QString spokenName = {};
};

// What a screen reader calls a box: its spoken name, or else its label, without the colon.
QString spokenNameOf(const FormBox& b) {
    // For example, an empty spoken name and a label of "Full name :" give "Full name", because
    // simplified also trims and collapses the spaces.
    QString words = b.spokenName.isEmpty() ? b.label : b.spokenName;
    words.remove(QLatin1Char(':'));
    return words.simplified();
}

struct FormDefinition {
    QString menuText;
    QVector<FormBox> boxes;  // in Enter order
    // False only for the no-certificate form, where Enter in the last box does nothing instead of
    // clicking accept.
    bool lastEnterAccepts = true;
};

// The list order fixes the form indexes 0 to 5. Several forms bind the same columns, so such a
// column gets one widget per form. A box with an empty label and sameLine set sits unlabelled
// beside the box before it, and its spoken name names it.
QVector<FormDefinition> definitions() {
    using namespace texts;
    return {
        {kFormSalaryCertificate,
         {{kFieldBank, "bank_name", Choices::Bank},
          {kFieldEmployed, "mostamar_baz", Choices::Employment},
          {kFieldTitle, "agha_khanom", Choices::Title},
          {kFieldFullName, "shohrat_nam"},
          {kFieldSalary, "mablagh"}}},
        {kFormHealthInsurance,
         {{kFieldCancelIssue, "ebtal_sodor", Choices::CancelIssue},
          {kFieldInsuranceNumber, "sh_bime"},
          {kFieldTitle, "agha_khanom", Choices::Title},
          {QString(), "shohrat_nam", Choices::None, true, kFieldFullName},
          {kFieldDependant, "agha_khanom_2", Choices::Title},
          {QString(), "name_2", Choices::None, true, kSpokenDependantName},
          {kFieldReason, "elat"}}},
        {kFormNoCertificate,
         {{kFieldTitle, "agha_khanom", Choices::Title}, {kFieldFullName, "shohrat_nam"}},
         false},
        {kFormOpenAccount,
         {{kFieldBank, "bank_name", Choices::Bank},
          {kFieldTitle, "agha_khanom", Choices::Title},
          {kFieldFullName, "shohrat_nam"}}},
        {kFormConfirmation,
         {{kFieldBank, "bank_name", Choices::Bank},
          {kFieldReturnLetter, "bazgasht_name"},
          {kFieldDate, "bazgasht_tarikh"},
          {kFieldLetterNumber, "sh_name_2"},
          {kFieldDate, "t_name"},
          {kFieldTitle, "agha_khanom", Choices::Title},
          {kFieldFullName, "shohrat_nam"}}},
        {kFormFundCertificate,
         {{kFieldBank, "bank_name", Choices::Bank},
          {kFieldApplicant, "agha_khanom", Choices::Title},
          {kFieldFullName, "shohrat_nam", Choices::None, true},
          {kFieldGuarantor, "agha_khanom_2", Choices::Title},
          {kFieldFullName, "name_2", Choices::None, true, kSpokenGuarantorName},
          {kFieldSalaryFund, "mablagh"}}},
    };
}

QStringList choiceItems(Choices choices) {
    switch (choices) {
        case Choices::Title:
            return {texts::kChoiceMr, texts::kChoiceMrs};
        case Choices::Employment:
            return {texts::kChoiceEmployed, texts::kChoiceRetired, texts::kChoicePensioner};
        case Choices::CancelIssue:
            return {texts::kChoiceCancel, texts::kChoiceIssue};
        case Choices::Bank:
            return {};  // the site's own, filled at every showing
        case Choices::None:
            break;
    }
    return {};
}

}  // namespace

// Linear search by object name, which is the bound column; the first match wins, and nullptr means
// the panel has no box for that column.
QWidget* LetterFormPanel::box(const QString& column) const {
    for (QWidget* b : boxes_)
        if (b->objectName() == column)
            return b;
    return nullptr;
}

LetterFormPanels::LetterFormPanels(const ui::AppContext& context, Dataset& letters, QWidget* parent)
    : QWidget(parent),
      context_(context),
      letters_(letters),
      binding_(new ui::bound::FieldBinding(context, letters, this)),
      menu_(new QMenu(this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* binding = binding_;
    // One key table serves all panels; it starts empty and each box's Enter target is added below.
    auto* keys = new ui::entry::KeyTable(context_, this, {});
    const QVector<FormDefinition> forms = definitions();
    for (int f = 0; f < forms.size(); ++f) {
        const FormDefinition& def = forms[f];
        auto* panel = new LetterFormPanel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(f + 1));
        // The group title is the menu text with every '&' removed, so the menu's accelerator marks
        // do not show in the title.
        auto* frame = new QGroupBox(QString(def.menuText).remove(QLatin1Char('&')), panel);
        auto* grid = new QGridLayout(frame);
        // Row starts at -1 so that the first box, never sameLine, lands on row 0. In the health
        // insurance form, the title label and drop-down take columns 0 and 1 of row 2, and the
        // unlabelled full name takes column 2.
        int row = -1;
        int column = 0;
        for (const FormBox& b : def.boxes) {
            if (!b.sameLine) {
                ++row;
                column = 0;
            }
            QLabel* label = nullptr;
            if (!b.label.isEmpty()) {
                label = new QLabel(b.label, frame);
                grid->addWidget(label, row, column++);
            }
            QWidget* box = nullptr;
            const QString name = QString::fromLatin1(b.column);
            if (b.choices != Choices::None) {
                auto* combo = new QComboBox(frame);
                // Editable, so a value outside the list can be typed.
                combo->setEditable(true);
                combo->addItems(choiceItems(b.choices));
                if (b.choices == Choices::Bank)
                    bankBoxes_ << combo;
                binding->bind(combo, name);
                box = combo;
            } else {
                auto* line = new QLineEdit(frame);
                ui::entry::alignRight(line);
                // Only the amount column is limited to an optional minus and digits; an empty text
                // or a lone minus also passes. It also takes Persian digits and is bound in the
                // Amount display format.
                if (name == QLatin1String("mablagh")) {
                    line->setValidator(new QRegularExpressionValidator(
                        QRegularExpression(QStringLiteral("-?[0-9]*")), line));
                    ui::entry::acceptPersianDigits(line);
                    binding->bind(line, name, ui::bound::DisplayFormat::Amount);
                } else {
                    binding->bind(line, name);
                }
                box = line;
            }
            box->setObjectName(name);
            box->setAccessibleName(spokenNameOf(b));
            if (label)
                label->setBuddy(box);
            grid->addWidget(box, row, column++);
            panel->boxes_ << box;
        }
        auto* buttons = new QHBoxLayout;
        panel->accept_ = new QPushButton(texts::kAccept, frame);
        panel->cancel_ = new QPushButton(texts::kCancel, frame);
        buttons->addWidget(panel->accept_);
        buttons->addWidget(panel->cancel_);
        buttons->addStretch();
        // The buttons go on the row after the last box, spanning four columns, the widest a form
        // reaches: label, box, label, box, as in the fund form.
        grid->addLayout(buttons, row + 1, 0, 1, 4);
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        panelLayout->addWidget(frame);
        // f is captured by value so each accept hands on its own form index; cancel only hides the
        // panel and commits nothing.
        connect(panel->accept_, &QPushButton::clicked, this, context_.guard([this, f] { accept(f); }));
        connect(panel->cancel_, &QPushButton::clicked, panel, &QWidget::hide);

        // Enter walks the boxes in order; in the last one it accepts, unless the form says otherwise.
        for (int i = 0; i < panel->boxes_.size(); ++i) {
            const bool last = i + 1 == panel->boxes_.size();
            ui::entry::KeyTarget enter;
            if (!last)
                enter = panel->boxes_[i + 1];
            else if (def.lastEnterAccepts)
                enter = [button = panel->accept_] { button->click(); };
            else
                enter = [] {};
            keys->add({panel->boxes_[i], enter});
        }

        panel->hide();
        stack->addWidget(panel);
        panels_ << panel;
        menu_->addAction(def.menuText, this, [this, f] { showPanel(f); });
    }
    platform::keepWordsWhole(*menu_);
}

void LetterFormPanels::popUpMenu(const QPoint& at) {
    menu_->popup(at);
}

void LetterFormPanels::showPanel(int form) {
    // QVector::value gives nullptr for an index outside the panels, so such a form is ignored;
    // panelShown is emitted before the first box takes focus.
    if (LetterFormPanel* p = panels_.value(form)) {
        p->show();
        emit panelShown();
        if (!p->boxes_.isEmpty())
            p->boxes_.front()->setFocus(Qt::OtherFocusReason);
    }
}

void LetterFormPanels::hideAll() {
    for (LetterFormPanel* p : std::as_const(panels_)) p->hide();
}

void LetterFormPanels::offerBankBranches(const QStringList& branches) {
    // clear() empties the edit text too, so the typed text is saved and put back: a box showing a
    // typed branch still shows it after the list is replaced.
    for (QComboBox* box : std::as_const(bankBoxes_)) {
        const QString typed = box->currentText();
        box->clear();
        box->addItems(branches);
        box->setEditText(typed);
    }
}

void LetterFormPanels::accept(int form) {
    // Commit comes first so that the dataset holds what the boxes show before the check judges it;
    // a failing check stops before edit, refresh and printing.
    binding_->commit();
    if (check_ && !check_())
        return;
    // Only a browsed, non-empty dataset is put into edit; one already inserting or editing stays
    // as it is. Refresh then runs in every case before the printer gets the form index.
    if (letters_.state() == Dataset::State::Browse && !letters_.isEmpty())
        letters_.edit();
    letters_.refresh();
    if (printer_)
        printer_(form);
}

}  // namespace dabir::letters
