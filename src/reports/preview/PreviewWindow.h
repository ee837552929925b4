#pragma once

#include "reports/layout/Document.h"

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace dabir::platform {
class Prompter;
}

namespace dabir::reports {

class PageCanvas;

// The modal preview of a built report: its pages at a zoom, with the commands the template enables
// (print, page setup, zoom, page navigation, find) and export to PDF, which is always offered.
class PreviewWindow : public QDialog {
    Q_OBJECT

public:
    PreviewWindow(const Document& document, platform::Prompter& prompter, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int currentPage() const { return currentPage_; }  // from 0
    void goToPage(int page);
    double zoomPercent() const { return zoomPercent_; }
    void setZoomPercent(double percent);
    // Moves to the next text holding `text` (after the last one found), marks it and shows its page.
    // Tells the user and returns false when no text holds it.
    bool findNext(const QString& text);
    // Asks for a file and writes the pages to it as PDF.
    void exportPdf();

    const PageCanvas* canvas() const { return canvas_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    QAction* addCommand(const QString& name, const QString& caption, bool shown,
                        const QString& shortCaption = {});
    void addButton(QAction* action);
    void zoomStep(int direction);
    void fitWidth();
    void fitPage();
    void zoomTyped();
    void scrolled();
    void showPosition();
    void printPages();
    void setUpPage();
    QPrinter& printer();

    const Document document_;  // the window's own copy: the pages outlive whatever the caller built them in
    platform::Prompter& prompter_;
    QToolBar* toolBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PageCanvas* canvas_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QAction* firstPage_ = nullptr;
    QAction* priorPage_ = nullptr;
    QAction* nextPage_ = nullptr;
    QAction* lastPage_ = nullptr;
    std::unique_ptr<QPrinter> printer_;  // made at the first print or page setup
    int currentPage_ = 0;
    double zoomPercent_ = 100;
    bool moving_ = false;  // the window itself is scrolling or filling its boxes
    int foundPage_ = -1;
    int foundItem_ = -1;
};

}  // namespace dabir::reports
