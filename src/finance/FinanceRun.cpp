/*
 * Helpers the finance windows share around a report run: creating the settings table, writing
 * values into its one row, totalling an amount column, reading the site's letterhead and logo, and
 * passing rows and settings to the report viewer under the templates' source names.
 */
#include "FinanceRun.h"

#include "Amounts.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/site/FinanceSettings.h"
#include "reports/layout/DataSource.h"
#include "reports/templates/Templates.h"
#include "ui/AppContext.h"

namespace dabir::finance {

Dataset* makeSettingsTable(QObject* parent) {
    auto* settings = new Dataset(QStringLiteral("masolin"), parent);
    settings->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    return settings;
}

void postSettings(Dataset& settings, std::initializer_list<std::pair<const char*, QVariant>> values) {
    // An empty settings table throws before edit, so nothing is written or posted.
    if (settings.isEmpty())
        throw errors::settingsRowMissing(QStringLiteral("The settings row is missing from table masolin"));
    settings.edit();
    // Every value is set before the single post, so the row is written once.
    for (const auto& [column, value] : values) settings.setValue(QString::fromLatin1(column), value);
    settings.post();
}

qint64 sumOfAmounts(const Dataset& rows, const QString& column) {
    qint64 total = 0;
    // Rows are read by index, each cell through wholeAmount; an empty table gives 0.
    for (int i = 0, n = rows.recordCount(); i < n; ++i) total += wholeAmount(rows.valueAt(i, column));
    return total;
}

reports::templates::FinanceLetterhead siteLetterhead() {
    return {site::readFinanceSiteTexts(), site::readFinancePictures().emblem};
}

QByteArray siteLogo() {
    return site::readFinancePictures().logo;
}

bool runReport(const ui::AppContext& context, const reports::Template& report, const Dataset& rows,
               const Dataset& settings) {
    // Both sources live on this stack frame and are passed by address, so showReport must be done
    // with them when it returns.
    const reports::DatasetSource rowSource(rows);
    const reports::DatasetSource settingsSource(settings);
    return context.showReport(report,
                              {{QString::fromLatin1(reports::templates::kRows), &rowSource},
                               {QString::fromLatin1(reports::templates::kSettings), &settingsSource}});
}

}  // namespace dabir::finance
