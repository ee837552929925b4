#include "MainWindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace dabir::app {

MainWindow::MainWindow(AppContext& context, Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms) {
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("دبيرخانه ذيحسابي"));
    auto* layout = new QVBoxLayout(this);
    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("AdvSmoothLabel1"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont font = titleLabel_->font();
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    titleLabel_->setFont(font);
    layout->addWidget(titleLabel_);
    layout->addStretch(1);
}

}  // namespace dabir::app
