#include "BackgroundWindow.h"

namespace dabir::app {

BackgroundWindow::BackgroundWindow(AppContext& context, Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), forms_(forms) {
    setObjectName(QStringLiteral("TForm14"));
    setWindowTitle(QStringLiteral("تصوير پس زمينه"));
}

}  // namespace dabir::app
