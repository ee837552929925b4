/*
 * Both readers compare against rightText, so the stored spelling lives in one place; "TRUE" reads
 * as granted.
 */
#include "RightTexts.h"

namespace dabir::security {

QString rightText(bool granted) {
    return granted ? QStringLiteral("true") : QStringLiteral("false");
}

bool rightReadsTrue(const QString& text) {
    return text.compare(rightText(true), Qt::CaseInsensitive) == 0;
}

bool rightReadsFalse(const QString& text) {
    return text.compare(rightText(false), Qt::CaseInsensitive) == 0;
}

}  // namespace dabir::security
