#pragma once

#include "reports/model/Template.h"
#include "reports/templates/FinanceTemplates.h"

#include <QString>
#include <QVector>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

class QObject;

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::app {
class AppContext;
class Forms;
}  // namespace dabir::app

// What the refund and treasury windows share: a connection of their own made from the start window's
// connection string, the settings row whose report columns they post before a run, the totals they
// compute over the rows they selected, and the run of a template over those rows.
namespace dabir::finance {

// The connection a window keeps for its own tables: made afresh from the start window's connection string
// at every showing and let go when the window closes, so each showing reads what other workstations wrote.
class WindowConnection {
public:
    WindowConnection(const app::Forms& forms, std::initializer_list<Dataset*> tables);
    ~WindowConnection();
    WindowConnection(const WindowConnection&) = delete;
    WindowConnection& operator=(const WindowConnection&) = delete;

    // Closes the tables, connects afresh and opens them in the order given. Throws the data layer's error.
    void reopen();
    // Closes the tables and lets the connection go.
    void close();

private:
    const app::Forms& forms_;
    QVector<Dataset*> tables_;
    std::shared_ptr<Connection> connection_;
};

// The settings row (masolin) as a table object; updated by its key alone.
Dataset* makeSettingsTable(QObject* parent);

// Writes the values into the settings row and posts it. Throws the data layer's error.
void postSettings(Dataset& settings, std::initializer_list<std::pair<const char*, QVariant>> values);

// The column's amounts over the visible rows, each read as a whole number (see wholeAmount).
qint64 sumOfAmounts(const Dataset& rows, const QString& column);

// The letterhead texts and emblem of the site the program runs in.
reports::templates::FinanceLetterhead siteLetterhead();
// The petty-cash reports' own logo.
QByteArray siteLogo();

// Runs `report` over `rows` and the settings row; false when its input dialog was cancelled.
bool runReport(const app::AppContext& context, const reports::Template& report, const Dataset& rows,
               const Dataset& settings);

}  // namespace dabir::finance
