#include "LetterImagesWindow.h"

#include "DeviceScan.h"
#include "LetterTexts.h"
#include "PageReading.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/filter/Filter.h"
#include "data/site/ScannerSettings.h"
#include "reports/layout/DataSource.h"
#include "reports/templates/Templates.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>

namespace dabir::letters {

namespace {

const QString kYear = QStringLiteral("sal");
const QString kIndicator = QStringLiteral("shomare_andikator");
const QString kPicture = QStringLiteral("pic");

constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 56;

QPushButton* panelButton(const QString& caption, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    return button;
}

// A file as a message names it: its whole path.
QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A message followed by the system's reason on a line of its own.
QString withReason(const QString& text, const QString& reason) {
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

}  // namespace

LetterImagesWindow::LetterImagesWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      forms_(forms),
      images_(new Dataset(QStringLiteral("pic_list"), this)),
      settings_(new Dataset(QStringLiteral("masolin"), this)),
      connection_(context.session(), {settings_, images_}),
      deviceScan_(std::make_unique<DeviceScan>(*this, context.prompter())),
      reading_(new PageReading(context, this)) {
    setObjectName(ui::names::kLetterImages);
    setWindowTitle(imageTexts::kCaption);
    setLayoutDirection(Qt::RightToLeft);

    images_->setObjectName(QStringLiteral("ADOTable1"));
    images_->setColumns({QStringLiteral("ID"), kIndicator, QStringLiteral("shomare_name"),
                         QStringLiteral("tarikh_name"), kYear, kPicture, QStringLiteral("pic_number")});
    // A replaced picture finds its row by the key alone: picture columns do not compare on every engine.
    images_->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    images_->setFiltered(true);
    settings_->setObjectName(QStringLiteral("ADOTable2"));
    settings_->setReadOnly(true);

    buildContent();
    buildMenu();
    setFixedSize(kWidth, kHeight);
}

LetterImagesWindow::~LetterImagesWindow() = default;

// --- building
// -----------------------------------------------------------------------------------------------

void LetterImagesWindow::buildContent() {
    scan_ = panelButton(imageTexts::kScan, QStringLiteral("ScanButton"), this);
    attach_ = panelButton(imageTexts::kAttach, QStringLiteral("AttachButton"), this);
    show_ = panelButton(imageTexts::kShow, QStringLiteral("ShowButton"), this);
    delete_ = panelButton(imageTexts::kDelete, QStringLiteral("DeleteButton"), this);
    connect(scan_, &QPushButton::clicked, this, context_.guard([this] { scan(); }));
    connect(attach_, &QPushButton::clicked, this, context_.guard([this] { attach(); }));
    connect(show_, &QPushButton::clicked, this, context_.guard([this] { showPicture(); }));
    connect(delete_, &QPushButton::clicked, this, context_.guard([this] { deletePicture(); }));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    for (QPushButton* button : {scan_, attach_, show_, delete_}) row->addWidget(button, 0, Qt::AlignVCenter);
}

// The context menu holds the close action; Esc runs it wherever the focus is inside the window.
void LetterImagesWindow::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* escape = menu_->addAction(imageTexts::kEscape);
    escape->setObjectName(QStringLiteral("EscapeAction"));
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, context_.guard([this] { closeWindow(); }));
    addAction(escape);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
}

// --- texts and files
// ----------------------------------------------------------------------------------------

QString LetterImagesWindow::scanFile() {
    return QStringLiteral("data/scan/1.jpg");
}

QString LetterImagesWindow::dialogFilter(const QString& fileTypes) {
    const QStringList parts = fileTypes.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString LetterImagesWindow::letterFilter(const QString& year, const QString& indicatorNumber) {
    return kYear + QStringLiteral(" = ") + filter::quotedLiteral(year) + QStringLiteral(" and ") +
           kIndicator + QStringLiteral(" = ") + filter::quotedLiteral(indicatorNumber);
}

// Judged by the content, whatever the file's name says.
bool LetterImagesWindow::isJpegFile(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.format() == "jpeg";
}

scanning::ScanSettings LetterImagesWindow::siteScanSettings() {
    const site::ScannerSettings site = site::readScannerSettings();
    scanning::ScanSettings settings;
    settings.resolution = site.resolution;
    switch (site.mode) {
        case site::ScannerSettings::Mode::Colour:
            settings.mode = scanning::ColourMode::Colour;
            break;
        case site::ScannerSettings::Mode::Grey:
            settings.mode = scanning::ColourMode::Grey;
            break;
        case site::ScannerSettings::Mode::Lineart:
            settings.mode = scanning::ColourMode::BlackAndWhite;
            break;
    }
    return settings;
}

// --- showing and closing
// ------------------------------------------------------------------------------------

void LetterImagesWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    context_.run([this] { showSequence(); });
}

void LetterImagesWindow::askFor(const QString& year, const QString& indicatorNumber) {
    askedYear_ = year;
    askedIndicator_ = indicatorNumber;
}

void LetterImagesWindow::showSequence() {
    year_ = askedYear_;
    indicator_ = askedIndicator_;
    setFixedSize(kWidth, kHeight);
    show_->setEnabled(false);
    delete_->setEnabled(false);
    openTables();
    setConditionalButtons();
}

void LetterImagesWindow::openTables() {
    closeConnection();
    openImagesTable();
    settings_->open();
}

// The images table through the letter filter, over the window's connection (made when there is none). The
// filter is in place before the table opens, so that only the letter's own pictures are read.
void LetterImagesWindow::openImagesTable() {
    if (!connection_.isConnected())
        connection_.connect();
    applyLetterFilter();
    images_->open();
}

void LetterImagesWindow::closeConnection() {
    connection_.close();
}

void LetterImagesWindow::applyLetterFilter() {
    images_->setFilter(letterFilter(year_, indicator_));
}

// The close box comes here too. The pictures read are let go with the connection; the next showing reads
// them again.
void LetterImagesWindow::reject() {
    context_.run([this] { closeWindow(); });
}

void LetterImagesWindow::closeWindow() {
    closeConnection();
    done(QDialog::Rejected);
}

// --- actions
// ------------------------------------------------------------------------------------------------

bool LetterImagesWindow::letterHasPicture() const {
    return images_->isOpen() && images_->recNo() > 0 && !images_->text(kIndicator).isEmpty();
}

void LetterImagesWindow::setConditionalButtons() {
    const bool has = letterHasPicture();
    show_->setEnabled(has);
    delete_->setEnabled(has);
}

void LetterImagesWindow::attach() {
    const QString filter = dialogFilter(imageTexts::kAttachFileTypes);
    takePicture(context_.prompter().openFile(QString(), QString(), filter));
}

// A scanner's page when the scanning library finds a scanner; the page a scanning step left in the scan file
// when it finds none (or does not start).
void LetterImagesWindow::scan() {
    const std::optional<QList<scanning::ScannerDevice>> devices =
        deviceScan_->findDevices(context_.scanner());
    if (!devices)
        return;
    if (devices->isEmpty())
        scanFromFile();
    else
        scanFromDevice(*devices);
}

void LetterImagesWindow::scanFromFile() {
    if (!QFile::exists(scanFile())) {
        context_.prompter().warning(imageTexts::kNoScannedPage);
        return;
    }
    takePicture(scanFile());
}

void LetterImagesWindow::scanFromDevice(const QList<scanning::ScannerDevice>& devices) {
    const std::optional<scanning::ScannerDevice> device = deviceScan_->pickDevice(devices);
    if (!device)
        return;
    const QImage page = deviceScan_->scanPage(context_.scanner(), *device, siteScanSettings());
    if (page.isNull())
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(page)) {
        context_.prompter().error(imageTexts::kPageNotEncoded, {}, writer.errorString());
        return;
    }
    if (!refuseLargePicture(jpeg.size()))
        storePicture(jpeg);
}

// The page moves into the letter's row and is never in both places or in neither: the file is moved aside
// first, so that its own name (the scan file's above all) no longer holds the page; then the row is stored
// from the moved file; then the moved file is removed. A file that cannot be moved is not taken at all; a
// row that cannot be stored gives the file its own name back; a moved file that cannot be removed is named
// to the clerk, its page already stored and out of reach of the next scan.
void LetterImagesWindow::takePicture(const QString& path) {
    if (path.isEmpty() || !isJpegFile(path)) {
        context_.prompter().warning(imageTexts::kChooseFile);
        setConditionalButtons();
        return;
    }
    if (refuseLargePicture(QFileInfo(path).size())) {
        setConditionalButtons();
        return;
    }
    QString reason;
    const QString aside = moveAside(path, reason);
    if (aside.isEmpty()) {
        context_.prompter().warning(withReason(imageTexts::kPageNotMovable.arg(shownPath(path)), reason));
        setConditionalButtons();
        return;
    }
    QFile moved(aside);
    if (!storePictureFile(aside)) {
        if (!moved.rename(path))
            context_.prompter().warning(
                withReason(imageTexts::kPageKeptAside.arg(shownPath(aside)), moved.errorString()));
        context_.prompter().warning(imageTexts::kChooseFile);
        return;
    }
    if (!moved.remove())
        context_.prompter().warning(
            withReason(imageTexts::kPageLeftOver.arg(texts::letterNamed(indicator_, year_), shownPath(aside)),
                       moved.errorString()));
}

// Moves the page file aside in its own folder, under a name no file has yet that says which letter it goes
// to: "page-05-42.taken", then "page-05-42-2.taken" and so on. Empty, with the system's reason, when the file
// cannot be moved; it is then as it was.
QString LetterImagesWindow::moveAside(const QString& path, QString& reason) const {
    auto namePart = [](QString text) {
        for (QChar& c : text)
            if (!c.isLetterOrNumber())
                c = QLatin1Char('_');
        return text;
    };
    const QString stem = QFileInfo(path).dir().filePath(
        QStringLiteral("page-%1-%2").arg(namePart(year_), namePart(indicator_)));
    QString aside = stem + QStringLiteral(".taken");
    for (int n = 2; QFileInfo::exists(aside); ++n) aside = stem + QStringLiteral("-%1.taken").arg(n);
    QFile file(path);
    if (file.rename(aside))
        return aside;
    reason = file.errorString();
    return {};
}

// A picture beyond the largest one kept is refused with a message; true when refused.
bool LetterImagesWindow::refuseLargePicture(qint64 size) {
    if (size <= kLargestPicture)
        return false;
    constexpr double kMegabyte = 1024.0 * 1024.0;
    context_.prompter().warning(imageTexts::kPictureTooLarge.arg(
        QString::number(size / kMegabyte, 'f', 1), QString::number(kLargestPicture / kMegabyte)));
    return true;
}

// Stores the bytes of a picture file; a file that cannot be read stores nothing, as a row that cannot be
// stored.
bool LetterImagesWindow::storePictureFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::showFailure(context_.prompter(), errors::cannotOpenFile(path, file.errorString()));
        setConditionalButtons();
        return false;
    }
    return storePicture(file.readAll());
}

// Every picture ends here, whichever way it came: replaces the letter's picture or adds its row, then sets
// the buttons. False, with nothing stored, when the row could not be stored; what is to follow a stored
// picture goes after the store.
bool LetterImagesWindow::storePicture(const QByteArray& bytes) {
    bool stored = false;
    qint64 pictureKey = 0;
    try {
        if (letterHasPicture())
            images_->edit();
        else
            images_->append();
        images_->setValue(kIndicator, indicator_);
        images_->setValue(kYear, year_);
        images_->setValue(kPicture, bytes);
        images_->post();  // as leaving the row would; the stored row's key is then known
        pictureKey = images_->value(QStringLiteral("ID")).toLongLong();
        images_->next();
        stored = true;
    } catch (const DataError& e) {
        // The database's own words first, so that the cause is seen; the window's message follows.
        ui::showFailure(context_.prompter(), e);
        if (images_->isOpen())
            images_->cancel();
    }
    setConditionalButtons();
    // The page's text is read in the background; the picture is stored whatever becomes of that.
    if (stored)
        context_.run([&] { reading_->read({pictureKey, year_, indicator_.toLongLong()}, bytes); });
    return stored;
}

void LetterImagesWindow::showPicture() {
    applyLetterFilter();
    requireReadablePictures();
    const reports::DatasetSource images(*images_);
    const reports::DatasetSource settings(*settings_);
    context_.showReport(reports::templates::letterImagePage(),
                        {{QString::fromLatin1(reports::templates::kImages), &images},
                         {QString::fromLatin1(reports::templates::kSettings), &settings}});
}

// A picture stored damaged (cut short, or not a picture at all) is reported instead of printing an empty
// page.
void LetterImagesWindow::requireReadablePictures() {
    const int at = images_->recNo();
    QString damaged;
    for (images_->first(); !images_->eof() && damaged.isEmpty(); images_->next()) {
        QByteArray bytes = images_->value(QStringLiteral("pic")).toByteArray();
        if (bytes.isEmpty())
            continue;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        if (reader.read().isNull())
            damaged = reader.errorString();
    }
    images_->setRecNo(at);
    if (!damaged.isEmpty())
        throw errors::storedPictureDamaged(
            QStringLiteral("The picture stored for this letter cannot be read: %1").arg(damaged));
}

void LetterImagesWindow::deletePicture() {
    if (!show_->isEnabled())
        return;
    if (images_->isOpen())
        applyLetterFilter();
    else
        openImagesTable();
    if (letterHasPicture() && context_.prompter().confirmDelete(
                                  texts::aboutLetter(imageTexts::kDeleteQuestion, indicator_, year_))) {
        images_->remove();
        reading_->forget(year_, indicator_.toLongLong());
    }
    setConditionalButtons();
}

}  // namespace dabir::letters
