#pragma once

#include "reports/model/Template.h"
#include "reports/templates/FinanceTemplates.h"
#include "ui/WindowConnection.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <memory>
#include <utility>

class QObject;

namespace dabir {
class Connection;
class Dataset;
}  // namespace dabir

namespace dabir::ui {
class AppContext;
}  // namespace dabir::ui

// What the refund and treasury windows share: the settings row whose report columns they post before a run,
// the totals they compute over the rows they selected, and the run of a template over those rows. Each keeps
// its tables on a ui::WindowConnection of its own.
namespace dabir::finance {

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
bool runReport(const ui::AppContext& context, const reports::Template& report, const Dataset& rows,
               const Dataset& settings);

}  // namespace dabir::finance
