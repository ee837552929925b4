#pragma once

#include "reports/layout/DataSource.h"
#include "reports/layout/Document.h"
#include "reports/layout/PrintedDigits.h"
#include "reports/model/Template.h"

#include <QChar>
#include <QMap>
#include <QString>
#include <QTime>

namespace dabir::reports {

struct LayoutContext {
    QTime now;                                // the current time of day, for TimeNow pieces
    QMap<QString, QString> dialog;            // the input dialog's values by field name
    Digits digits = Digits::Persian;          // what every digit placed on a page prints as
    QChar groupSeparator = QLatin1Char(',');  // the workstation's thousands separator, beside Latin digits
};

// Formats one value as a text object prints it.
QString formatValue(const QVariant& value, NumberFormat format, Digits digits = Digits::Persian,
                    QChar latinGroupSeparator = QLatin1Char(','));

// The layout pass: the template over its sources, as pages of positioned items. A source the template
// names but the run lacks reads as empty. Throws DataError when a data band's source is missing.
Document layOut(const Template& report, const Sources& sources, const LayoutContext& context);

}  // namespace dabir::reports
