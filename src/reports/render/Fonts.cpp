#include "reports/render/Fonts.h"

#include <mutex>

namespace dabir::reports {

namespace {

struct Substitution {
    const char* family;
    bool naskh;
};

// Each face with and without the "B " its distributors put in front of it.
constexpr Substitution kSubstitutions[] = {
    {"B Nazanin", true}, {"Nazanin", true}, {"B Badr", true},   {"Badr", true},
    {"B Mitra", true},   {"Mitra", true},   {"B Yekan", false}, {"Yekan", false},
};

// The Persian face first, a Latin face for the odd Latin word (neither Arabic face has Latin letters),
// then Persian faces for any letter the first one lacks.
QStringList installedFor(bool naskh) {
    if (naskh)
        return {QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans"), QStringLiteral("Nazli"),
                QStringLiteral("Noto Sans Arabic")};
    return {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans"), QStringLiteral("Homa"),
            QStringLiteral("Noto Naskh Arabic")};
}

// A Persian naskh whose digits have their Persian shapes (fonts-farsiweb).
constexpr const char* kPersianDigitNaskh = "Nazli";

QString familyOf(const Font& font) {
    return font.family.isEmpty() ? QStringLiteral("B Nazanin") : font.family;
}

}  // namespace

QStringList substitutesFor(const QString& family) {
    for (const Substitution& s : kSubstitutions)
        if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0)
            return installedFor(s.naskh);
    return {};
}

void installFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Substitution& s : kSubstitutions)
            QFont::insertSubstitutions(QString::fromLatin1(s.family), installedFor(s.naskh));
    });
}

QFont fontFor(const Font& font) {
    installFontSubstitutions();
    QFont out;
    // The named family first; the list behind it carries the substitutes for a family QFont does not
    // match case-sensitively, and keeps Persian text in a Persian face whatever the template says.
    QStringList families{familyOf(font)};
    const QStringList substitutes = substitutesFor(families.constFirst());
    families += substitutes.isEmpty() ? installedFor(true) : substitutes;
    out.setFamilies(families);
    out.setPointSizeF(font.pointSize > 0 ? font.pointSize : 10);
    out.setBold(font.bold);
    return out;
}

std::optional<QFont> persianDigitFontFor(const Font& font) {
    // A family the template names but this program does not know prints in the letters' naskh too.
    const QStringList substitutes = substitutesFor(familyOf(font));
    if (!substitutes.isEmpty() && substitutes != installedFor(true))
        return std::nullopt;
    QFont out = fontFor(font);
    out.setFamilies(QStringList{QString::fromLatin1(kPersianDigitNaskh)} + out.families());
    return out;
}

}  // namespace dabir::reports
