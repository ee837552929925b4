#pragma once

#include "ui/WindowConnection.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <memory>

class QMenu;
class QPushButton;

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::ui {
class AppContext;
class Forms;
}  // namespace dabir::ui

namespace dabir::scanning {
struct ScannerDevice;
struct ScanSettings;
}  // namespace dabir::scanning

namespace dabir::letters {

class PageReading;

class DeviceScan;

// The texts of the images window, as the secretariat has always read them.
namespace imageTexts {
inline const QString kCaption = QStringLiteral("تصاویر");
inline const QString kScan = QStringLiteral("اسکن تصویر");
inline const QString kAttach = QStringLiteral("پیوست تصویر");
inline const QString kShow = QStringLiteral("نمایش تصویر");
inline const QString kDelete = QStringLiteral("حذف تصویر");
inline const QString kEscape = QStringLiteral("esc");
// The attach dialog's file types, written "description|pattern" as the register has always kept them.
inline const QString kAttachFileTypes = QStringLiteral("( .JPG ) تصوير با فرمت|*.jpg");
inline const QString kChooseFile = QStringLiteral("فايل را انتخاب کنيد");
inline const QString kNoScannedPage = QStringLiteral("تصوير اسکن شده يافت نشد");
inline const QString kDeleteQuestion = QStringLiteral("آيا تصوير ضمیمه حذف شود ؟");
// What becomes of a page file that is not simply taken; the window adds the system's reason on a line of its
// own. The file could not be moved aside to be taken: nothing is stored and the file stays where it was.
inline const QString kPageNotMovable = QStringLiteral(
    "تصویر ذخیره نشد: فایل آن جابه‌جا نمی‌شود (شاید پوشه فقط‌خواندنی باشد یا فایل در دست برنامه دیگری "
    "باشد).\nفایل دست‌نخورده در جای خود مانده است:\n%1");
// The page is stored but its moved file could not be removed (%1 the letter, %2 the file left over).
inline const QString kPageLeftOver = QStringLiteral(
    "تصویر در %1 ذخیره شد، اما فایل آن پاک نشد و با نام دیگری در این مسیر مانده است:\n%2\nاین تصویر "
    "ذخیره شده است؛ فایل را دوباره پیوست نکنید و آن را پاک کنید.");
// The page was not stored and its file could not take its own name again (%1 the file it is kept under).
inline const QString kPageKeptAside =
    QStringLiteral("تصویر ذخیره نشد و فایل آن به نام خود برنگشت؛ تصویر در این مسیر نگه داشته شده است:\n%1");
// A picture beyond the largest one kept (%1 its size, %2 the largest, both in megabytes); nothing is stored.
inline const QString kPictureTooLarge = QStringLiteral(
    "حجم تصویر %1 مگابایت است و بیش از %2 مگابایت را نمی‌توان ذخیره کرد؛ تصویر ذخیره نشد.\n"
    "تصویر را با تفکیک‌پذیری کمتر یا سیاه‌وسفید اسکن کنید.");
// The scanned page could not be made a JPEG picture.
inline const QString kPageNotEncoded =
    QStringLiteral("تصویر اسکن‌شده به قالب JPEG درنیامد و ذخیره نشد.");
}  // namespace imageTexts

// The images window (TForm34): the picture of one letter's paper page, kept in pic_list under the letter's
// working year and indicator number, at most one row per letter. The letter windows name the letter with
// askFor and show the window modally; it takes the letter at every showing, and reads the pictures of that
// letter only. A picture comes from a JPEG file the user chooses, from a scanner the scanning library finds,
// or, when it finds none, from the page a scanning step left in the scan file. A file's page moves into the
// database: the file is moved aside under a name of its own, its bytes are stored, and the moved file is
// removed. A scanner's page is stored as JPEG. Show runs the picture page report; delete removes the row
// after asking.
class LetterImagesWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 498;
    static constexpr int kHeight = 148;
    // The largest picture stored, in bytes: a page at the highest resolution fits many times over.
    static constexpr qint64 kLargestPicture = 32 * 1024 * 1024;
    static constexpr int kJpegQuality = 85;

    LetterImagesWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~LetterImagesWindow() override;

    // Where a scanning step leaves its page, relative to the current folder.
    static QString scanFile();
    // "description|pattern|..." file types as a Qt file dialog takes them: "description (pattern)" joined by
    // ";;", several patterns of one type separated by blanks.
    static QString dialogFilter(const QString& fileTypes);
    // The rows of one letter: sal = '96' and shomare_andikator = '123'.
    static QString letterFilter(const QString& year, const QString& indicatorNumber);
    // Whether the file holds a picture in the JPEG format.
    static bool isJpegFile(const QString& path);
    // How the site's settings file says a page is scanned.
    static scanning::ScanSettings siteScanSettings();

    // The letter the next showing is for.
    void askFor(const QString& year, const QString& indicatorNumber);
    // The letter as the last showing read it.
    const QString& letterYear() const { return year_; }
    const QString& indicatorNumber() const { return indicator_; }

    // ADOTable1 the pictures (pic_list, filtered), ADOTable2 the settings row (masolin) for the report.
    Dataset* imagesTable() const { return images_; }
    Dataset* settingsTable() const { return settings_; }

    QPushButton* scanButton() const { return scan_; }
    QPushButton* attachButton() const { return attach_; }
    QPushButton* showButton() const { return show_; }
    QPushButton* deleteButton() const { return delete_; }
    QMenu* contextMenu() const { return menu_; }
    // Reads the text of every page stored here, in the background.
    PageReading* pageReading() const { return reading_; }

    // The letter has a picture: the filtered table is on a row with an indicator number.
    bool letterHasPicture() const;

    // The actions, as the buttons run them (each under the error guard).
    void scan();
    void attach();
    void showPicture();
    void requireReadablePictures();
    void deletePicture();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildContent();
    void buildMenu();
    void showSequence();
    void openTables();
    void openImagesTable();
    void closeConnection();
    void applyLetterFilter();
    void setConditionalButtons();
    void scanFromFile();
    void scanFromDevice(const QList<scanning::ScannerDevice>& devices);
    void takePicture(const QString& path);
    QString moveAside(const QString& path, QString& reason) const;
    bool refuseLargePicture(qint64 size);
    bool storePictureFile(const QString& path);
    bool storePicture(const QByteArray& bytes);

    ui::AppContext& context_;
    ui::Forms& forms_;
    QString askedYear_;
    QString askedIndicator_;
    Dataset* images_;
    Dataset* settings_;
    ui::WindowConnection connection_;
    QString year_;
    QString indicator_;
    QPushButton* scan_ = nullptr;
    QPushButton* attach_ = nullptr;
    QPushButton* show_ = nullptr;
    QPushButton* delete_ = nullptr;
    QMenu* menu_ = nullptr;
    std::unique_ptr<DeviceScan> deviceScan_;
    PageReading* reading_;
};

}  // namespace dabir::letters
