#include "FileDialog.h"

#include "MenuCaption.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTreeView>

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

// "تصویرها (*.jpg *.png)": the name reads from the right, the patterns in their parentheses from the left.
QString isolatedPatterns(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !filter.endsWith(QLatin1Char(')')))
        return filter;
    return filter.left(open) + kLeftToRightIsolate + filter.mid(open) + kPopIsolate;
}

// A combo box paints its current text through the style, which lays it out in the application's direction
// whatever the box's own: the folder box paints its path as a left-to-right run, the file type box its
// patterns.
class IsolatingComboLabelStyle : public QProxyStyle {
public:
    enum class Kind { Path, FileTypes };
    explicit IsolatingComboLabelStyle(Kind kind) : kind_(kind) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ComboBoxLabel) {
            if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
                QStyleOptionComboBox isolated(*combo);
                isolated.currentText = kind_ == Kind::Path
                                           ? kLeftToRightIsolate + combo->currentText + kPopIsolate
                                           : isolatedPatterns(combo->currentText);
                QProxyStyle::drawControl(element, &isolated, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    Kind kind_;
};

class FileTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return isolatedPatterns(QStyledItemDelegate::displayText(value, locale));
    }
};

void giveStyle(QComboBox* combo, IsolatingComboLabelStyle::Kind kind) {
    auto* style = new IsolatingComboLabelStyle(kind);
    style->setParent(combo);
    combo->setStyle(style);
}

}  // namespace

void prepareFileDialog(QFileDialog& dialog) {
    // The native dialog would follow the desktop's language and direction, not the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLayoutDirection(Qt::RightToLeft);
    // The folder list and the file name box of Qt's dialog; paths read left to right whatever the layout.
    if (auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        folders->setLayoutDirection(Qt::LeftToRight);
        giveStyle(folders, IsolatingComboLabelStyle::Kind::Path);
        folders->view()->setItemDelegate(new IsolatedNameDelegate(folders->view()));
    }
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        giveStyle(types, IsolatingComboLabelStyle::Kind::FileTypes);
        types->view()->setItemDelegate(new FileTypeDelegate(types->view()));
    }
    if (auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        fileName->setLayoutDirection(Qt::LeftToRight);
    // The file list, its detail view and the places beside them.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        if (view->parent() && qobject_cast<QComboBox*>(view->parent()->parent()))
            continue;  // a combo box's own popup list, handled above or not a path
        view->setItemDelegate(new IsolatedNameDelegate(view));
    }
    // Names only, as a picture is chosen; the detail view leaves out the type column, which the system
    // describes in English ("JPEG image").
    dialog.setViewMode(QFileDialog::List);
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        details->setColumnHidden(2, true);
    // Qt's translated captions mark letters that join their neighbours ("&نام پرونده"): keep words whole.
    for (QFileDialog::DialogLabel label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType,
                                           QFileDialog::Accept, QFileDialog::Reject}) {
        const QString text = dialog.labelText(label);
        const QString whole = wholeWordMnemonic(text);
        if (whole != text)
            dialog.setLabelText(label, whole);
    }
}

}  // namespace dabir::platform
