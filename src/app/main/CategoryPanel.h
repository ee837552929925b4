#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace dabir::app {

// One panel of the main window's side bar: a header that opens and closes it and a column of entry buttons
// under it.
class CategoryPanel : public QWidget {
    Q_OBJECT
public:
    CategoryPanel(const QString& caption, QWidget* parent = nullptr);

    QString caption() const;
    QToolButton* header() const { return header_; }
    QPushButton* addEntry(const QString& caption);

    bool isExpanded() const;
    void setExpanded(bool expanded);

signals:
    // The panel opened: by a click on its header, by the header's accessibility action (a screen reader's
    // press or toggle) or by setExpanded.
    void opened();

private:
    QToolButton* header_;
    QWidget* body_;
    QVBoxLayout* entries_;
};

}  // namespace dabir::app
