#pragma once

#include "DemoFinance.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace dabir {
class Connection;
}

namespace dabir::admin {

struct DemoSummary {
    int groups = 0, units = 0, companies = 0, letters = 0;
    QString user, password;
    FinanceDemoSummary finance;
};

// Adds the sample reference lists, a sample user and letters of the working year up to `today`, sets the
// settings row's letter counter to the last indicator number, and adds the sample rows of the refund and
// treasury registers (registered by the sample user and the built-in account). The settings row must exist.
DemoSummary insertDemoRows(Connection& connection, const QString& workingYear, const QDate& today);

// Numbered background pictures 1.jpg to 8.jpg under data/Image/ of the site folder and the picture-list files
// that name that folder. Returns the number of pictures. Throws DataError when a file cannot be written.
int writeDemoPictures(const QString& siteFolder);

// A small emblem (PNG bytes) for the report titles of a new site.
QByteArray drawnLogo();
// A seal with a balance (PNG bytes) for the top of the finance letters' letterhead.
QByteArray drawnEmblem();

}  // namespace dabir::admin
