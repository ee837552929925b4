#include "FileDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

namespace dabir::platform {

void prepareFileDialog(QFileDialog& dialog) {
    // The native dialog would follow the desktop's language and direction, not the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLayoutDirection(Qt::RightToLeft);
    // The folder list and the file name box of Qt's dialog; paths read left to right whatever the layout.
    for (const char* name : {"lookInCombo", "fileNameEdit"}) {
        if (QWidget* box = dialog.findChild<QWidget*>(QLatin1String(name)))
            box->setLayoutDirection(Qt::LeftToRight);
    }
    if (auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo")); folders && folders->lineEdit())
        folders->lineEdit()->setLayoutDirection(Qt::LeftToRight);
}

}  // namespace dabir::platform
