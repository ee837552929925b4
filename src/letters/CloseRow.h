#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace dabir::letters {

// The row under a small read-only window: its close button at the far side, which closes the window as Esc
// does.
inline QPushButton* addCloseRow(QDialog* window, QBoxLayout* layout, const QString& caption) {
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton(caption, window);
    close->setObjectName(QStringLiteral("CloseButton"));
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::reject);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    return close;
}

}  // namespace dabir::letters
