#pragma once

#include "reports/model/Template.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVector>
#include <optional>

class QPushButton;

namespace dabir::reports {

// The input dialog a template shows before its report is built: a box under each label, top to bottom.
// Enter moves to the next box, and from the last to the accept button. The boxes keep what was typed
// for as long as the window lives, so a window kept between runs offers the previous values again.
class InputDialogWindow : public QDialog {
    Q_OBJECT

public:
    explicit InputDialogWindow(const InputDialog& dialog, QWidget* parent = nullptr);

    // Shows the dialog modally: the values by field name, or nothing when it was abandoned.
    std::optional<QMap<QString, QString>> ask();
    // What the boxes hold now, by field name.
    QMap<QString, QString> values() const;

    QWidget* box(int field) const { return boxes_.value(field); }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The twelve months of the month list, the first of the year first.
    static QStringList monthNames();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputDialog dialog_;
    QVector<QWidget*> boxes_;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace dabir::reports
