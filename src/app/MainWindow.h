#pragma once

#include <QWidget>

class QLabel;

namespace dabir::app {

class AppContext;
class Forms;

// The hub of the register (TForm8). For now it holds the organisation title label the start window fills.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(AppContext& context, Forms& forms, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return titleLabel_; }

private:
    AppContext& context_;
    Forms& forms_;
    QLabel* titleLabel_;
};

}  // namespace dabir::app
