#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class Forms;
}  // namespace dabir::ui

namespace dabir::app {

// The background-picture chooser (TForm14): 35 thumbnails of the numbered pictures, a file dialog for any
// other picture, and the stretch mode of the main window's picture. A choice is loaded into the main window
// first and stored in `image` of the current user row only when it loaded. The built-in account has no row:
// its choice shows for the session and is not stored (it starts from its fixed picture at every login).
class BackgroundWindow : public QWidget {
    Q_OBJECT
public:
    // The numbered pictures of the thumbnail buttons, row by row, left to right (picture 21 has none).
    static constexpr int kRows = 7;
    static constexpr int kColumns = 5;
    static const std::array<int, kRows * kColumns>& thumbnailOrder();
    static constexpr QSize thumbnailSize() { return {96, 72}; }

    // Where a chosen picture goes. By default the main window's picture label (Image1); the main window may
    // hand over its own functions instead.
    struct PictureTarget {
        std::function<bool(const QString& path)> load;  // false when the file cannot be read or decoded
        std::function<void(bool stretched)> setStretched;
        std::function<bool()> stretched;
    };

    BackgroundWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);

    void setPictureListFile(const QString& fileName) { pictureListFile_ = fileName; }
    const QString& pictureListFile() const { return pictureListFile_; }
    // The folder prefix read from the picture-list file at the first show; empty until then.
    const QString& picturePrefix() const { return prefix_; }

    void setPictureTarget(PictureTarget target) { target_ = std::move(target); }

    QPushButton* thumbnailButton(int picture) const;  // nullptr for a number without a button
    QCheckBox* stretchBox() const { return stretch_; }
    QPushButton* newPictureButton() const { return newPicture_; }
    QPushButton* exitButton() const { return exit_; }
    // True once every thumbnail has its small picture (they are drawn a few at a time after the show).
    bool thumbnailsReady() const { return nextThumbnail_ >= thumbnailOrder().size(); }

    // The choices, as their buttons run them (under the error guard).
    void choosePicture(int number);
    void chooseNewPicture();
    void applyStretch();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContent();
    void readPrefix();
    void drawNextThumbnails();
    // Loads `path` into the main window (DataError when it cannot), stores it, flashes the saving notice.
    void usePicture(const QString& path);
    void storeInUserRow(const QString& path);
    void flashSavingNotice();
    PictureTarget defaultTarget();
    Dataset* currentUserTable() const;

    ui::AppContext& context_;
    ui::Forms& forms_;
    QString pictureListFile_;
    QString prefix_;
    QString thumbnailPrefix_;  // the prefix the thumbnails were drawn from
    QString lastChosenFile_;
    PictureTarget target_;
    std::array<QPushButton*, kRows * kColumns> thumbnails_{};
    std::size_t nextThumbnail_ = 0;
    bool thumbnailsStarted_ = false;
    QTimer* thumbnailTimer_ = nullptr;
    QCheckBox* stretch_ = nullptr;
    QPushButton* newPicture_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace dabir::app
