/*
 * Reads stored amounts as whole numbers for the registers' totals and writes totals back as
 * ungrouped digits.
 */
#include "Amounts.h"

namespace dabir::finance {

qint64 wholeAmount(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return value.toLongLong();
        case QMetaType::Double: {
            const double d = value.toDouble();
            const auto whole = static_cast<qint64>(d);
            // A double counts only if truncation loses nothing: 1500.0 gives 1500, while 12.5
            // truncates to 12, differs from 12.5, and gives 0.
            return static_cast<double>(whole) == d ? whole : 0;
        }
        default:
            break;
    }
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString plainDigits(qint64 amount) {
    return QString::number(amount);
}

}  // namespace dabir::finance
