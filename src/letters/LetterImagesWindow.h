#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QMenu;
class QPushButton;

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::app {
class AppContext;
class Forms;
}  // namespace dabir::app

namespace dabir::letters {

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
}  // namespace imageTexts

// The images window (TForm34): the picture of one letter's paper page, kept in pic_list under the letter's
// working year and indicator number, at most one row per letter. The letter windows name the letter in the
// dynamic properties "letterYear" and "indicatorNumber" and show the window modally; it reads them at every
// showing. A picture comes from a JPEG file the user chooses or from the page a scanning step left in the
// scan file; its bytes are stored as read and the file is then removed, so the page moves into the database.
// Show runs the picture page report; delete removes the row after asking.
class LetterImagesWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 498;
    static constexpr int kHeight = 148;

    LetterImagesWindow(app::AppContext& context, app::Forms& forms, QWidget* parent = nullptr);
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
    void takePicture(const QString& path);
    bool storePicture(const QString& path);

    app::AppContext& context_;
    app::Forms& forms_;
    std::shared_ptr<Connection> connection_;
    Dataset* images_;
    Dataset* settings_;
    QString year_;
    QString indicator_;
    QPushButton* scan_ = nullptr;
    QPushButton* attach_ = nullptr;
    QPushButton* show_ = nullptr;
    QPushButton* delete_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace dabir::letters
