#include "CategoryPanel.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dabir::app {

CategoryPanel::CategoryPanel(const QString& caption, QWidget* parent) : QWidget(parent) {
    header_ = new QToolButton(this);
    header_->setText(caption);
    header_->setAccessibleName(caption);
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setObjectName(QStringLiteral("PanelHeader"));

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("PanelBody"));
    entries_ = new QVBoxLayout(body_);
    entries_->setContentsMargins(6, 4, 6, 6);
    entries_->setSpacing(3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(body_);

    // As tall as its header and shown entries, never taller: the panel group's spare room stays below.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // The entries follow the header's checked state, whatever changed it: a click, a key, or a screen
    // reader's toggle action, which checks the header without clicking it.
    connect(header_, &QToolButton::toggled, this, [this](bool on) {
        body_->setVisible(on);
        if (on)
            emit opened();
    });
    setExpanded(false);
}

QString CategoryPanel::caption() const {
    return header_->text();
}

QPushButton* CategoryPanel::addEntry(const QString& caption) {
    auto* button = new QPushButton(caption, body_);
    button->setAccessibleName(caption);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    entries_->addWidget(button);
    return button;
}

bool CategoryPanel::isExpanded() const {
    return header_->isChecked();
}

void CategoryPanel::setExpanded(bool expanded) {
    header_->setChecked(expanded);
    body_->setVisible(expanded);
}

}  // namespace dabir::app
