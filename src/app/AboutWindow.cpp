/*
 * Builds the about box: a raised panel of centred labels above an exit button, at a fixed size.
 * The database label is computed again at every show from the connection source, if one is set. A
 * mouse press on the dialog itself, or through the event filter on the panel and its labels,
 * closes the box.
 */
#include "AboutWindow.h"

#include "data/ConnectionString.h"
#include "data/DataError.h"
#include "ui/WindowNames.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabir::app {

namespace {

// Returns the new label so that callers can keep it or adjust it further, as the database and
// version lines do.
QLabel* addLine(QVBoxLayout* layout, QWidget* parent, const QString& objectName, const QString& text,
                int pointSize, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    layout->addWidget(label);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      panel_(new QFrame(this)),
      exit_(new QPushButton(QStringLiteral("خروج"), this)) {
    setObjectName(ui::names::kAbout);
    setWindowTitle(QStringLiteral("درباره زاروک"));
    setLayoutDirection(Qt::RightToLeft);

    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setFrameShadow(QFrame::Raised);
    auto* lines = new QVBoxLayout(panel_);
    lines->setSpacing(10);
    lines->addStretch();
    addLine(lines, panel_, QStringLiteral("Label1"), QStringLiteral("سیستم مکانیزه دبیرخانه ذیحسابی"), 16,
            true);
    addLine(lines, panel_, QStringLiteral("Label2"), QStringLiteral("تحت شبکه"), 12, false);
    // Starts from an empty connection string; showEvent puts in the real engine before the box is
    // seen.
    database_ = addLine(lines, panel_, QStringLiteral("Label3"), databaseLine(QString()), 11, false);
    lines->addStretch();
    // The version text runs left to right inside the right-to-left box.
    addLine(lines, panel_, QStringLiteral("Label4"), QStringLiteral("Version 2.4"), 10, false)
        ->setLayoutDirection(Qt::LeftToRight);

    exit_->setObjectName(QStringLiteral("Button1"));
    exit_->setDefault(true);
    exit_->setAutoDefault(true);
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_, 1);
    layout->addWidget(exit_, 0, Qt::AlignHCenter);
    setFixedSize(440, 300);

    // A click on the panel or any of its texts closes the box as well.
    panel_->installEventFilter(this);
    // Only labels existing at this point get the filter, so a label added later would not close
    // the box on a click.
    for (QLabel* label : panel_->findChildren<QLabel*>()) label->installEventFilter(this);
}

// Keeps the fixed text up to and including the colon, then adds a space and the engine's name
// taken from the parsed connection string.
QString AboutWindow::databaseLine(const QString& connectionString) {
    const QString fixed = QStringLiteral("بانک اطلاعاتي : SQL Server");
    const qsizetype colon = fixed.indexOf(QLatin1Char(':'));
    QString engine;
    try {
        engine = backendName(ConnectionSettings::parse(connectionString).backend);
    } catch (const DataError&) {
        return fixed;
    }
    return fixed.left(colon + 1) + QLatin1Char(' ') + engine;
}

void AboutWindow::showEvent(QShowEvent* event) {
    // Without a source the line is computed from an empty string.
    database_->setText(databaseLine(connectionSource_ ? connectionSource_() : QString()));
    QDialog::showEvent(event);
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    // The base handler runs first, then the box closes.
    close();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        // Returning true consumes the press, so the label or panel that was clicked never handles
        // it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dabir::app
