#include "FileDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace dabir::platform {

namespace {

const QChar kFirstStrongIsolate(0x2068);
const QChar kLeftToRightIsolate(0x2066);
const QChar kPopIsolate(0x2069);

// Shows each name in the direction of its own first letter: "1.jpg" stays "1.jpg" in a right-to-left list,
// a Persian name still reads from the right. Only what is painted changes; the dialog reads its model.
class IsolatedNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return kFirstStrongIsolate + QStyledItemDelegate::displayText(value, locale) + kPopIsolate;
    }
};

// The folder box paints its current path through the style, which lays text out in the application's
// direction whatever the box's own: the path is painted as a left-to-right run.
class LeftToRightComboLabelStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ComboBoxLabel) {
            if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
                QStyleOptionComboBox isolated(*combo);
                isolated.currentText = kLeftToRightIsolate + combo->currentText + kPopIsolate;
                QProxyStyle::drawControl(element, &isolated, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

void prepareFileDialog(QFileDialog& dialog) {
    // The native dialog would follow the desktop's language and direction, not the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLayoutDirection(Qt::RightToLeft);
    // The folder list and the file name box of Qt's dialog; paths read left to right whatever the layout.
    if (auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        folders->setLayoutDirection(Qt::LeftToRight);
        auto* style = new LeftToRightComboLabelStyle;
        style->setParent(folders);
        folders->setStyle(style);
        folders->view()->setItemDelegate(new IsolatedNameDelegate(folders->view()));
    }
    if (auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        fileName->setLayoutDirection(Qt::LeftToRight);
    // The file list, its detail view and the places beside them.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        if (view->parent() && qobject_cast<QComboBox*>(view->parent()->parent()))
            continue;  // a combo box's own popup list, handled above or not a path
        view->setItemDelegate(new IsolatedNameDelegate(view));
    }
}

}  // namespace dabir::platform
