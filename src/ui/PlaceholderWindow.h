#pragma once

#include <QString>
#include <QWidget>

namespace dabir::ui {

// A window of the start-up list whose own class is not written yet: it exists, hidden, under its name.
class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderWindow(const QString& objectName, QWidget* parent = nullptr);
};

}  // namespace dabir::ui
