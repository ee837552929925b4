#pragma once

#include <QString>
#include <QWidget>

namespace dabir::app {

class AppContext;
class Forms;

// The background-picture chooser (TForm14). For now it keeps the name of its picture-list file, which the
// start window hands over.
class BackgroundWindow : public QWidget {
    Q_OBJECT
public:
    BackgroundWindow(AppContext& context, Forms& forms, QWidget* parent = nullptr);

    void setPictureListFile(const QString& fileName) { pictureListFile_ = fileName; }
    const QString& pictureListFile() const { return pictureListFile_; }

private:
    AppContext& context_;
    Forms& forms_;
    QString pictureListFile_;
};

}  // namespace dabir::app
