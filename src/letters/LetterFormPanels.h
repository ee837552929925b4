#pragma once

#include <QPoint>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class QComboBox;
class QMenu;
class QPushButton;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
namespace bound {
class FieldBinding;
}
}  // namespace dabir::ui

namespace dabir::letters {

class LetterFormPanel;

// The six standard letters an outgoing letter can be issued as. Each has a panel of boxes bound to the
// current letter; accept posts the letter and hands the form to the printer, cancel hides the panel and
// leaves what was typed pending in the letter.
class LetterFormPanels : public QWidget {
    Q_OBJECT
public:
    // Prints one form (0 to 5) of the current letter; set by whoever prints the templates.
    using Printer = std::function<void(int form)>;

    LetterFormPanels(const ui::AppContext& context, Dataset& letters, QWidget* parent);

    void setPrinter(Printer printer) { printer_ = std::move(printer); }
    // What must hold before accept posts the letter (the letter's own checks); false stops the accept.
    using Check = std::function<bool()>;
    void setCheck(Check check) { check_ = std::move(check); }
    QMenu* menu() const { return menu_; }
    void popUpMenu(const QPoint& at);
    void showPanel(int form);
    void hideAll();
    // The bank drop-downs' choices (the site's branches).
    void offerBankBranches(const QStringList& branches);
    int panelCount() const { return static_cast<int>(panels_.size()); }
    LetterFormPanel* panel(int form) const { return panels_.value(form); }
    // The panel's accept: edit, then refresh (which posts), then print.
    void accept(int form);

signals:
    void panelShown();

private:
    const ui::AppContext& context_;
    Dataset& letters_;
    ui::bound::FieldBinding* binding_;
    QMenu* menu_;
    QVector<LetterFormPanel*> panels_;
    QVector<QComboBox*> bankBoxes_;
    Printer printer_;
    Check check_;
};

// One form panel: its boxes in Enter order, accept and cancel.
class LetterFormPanel : public QWidget {
    Q_OBJECT
public:
    QWidget* box(const QString& column) const;
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    friend class LetterFormPanels;
    using QWidget::QWidget;
    QVector<QWidget*> boxes_;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace dabir::letters
