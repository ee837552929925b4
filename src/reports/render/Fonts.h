#pragma once

#include "reports/model/Template.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

namespace dabir::reports {

// The Persian families the templates name are not installed on every workstation. These make each of
// them resolve to an installed face of the same kind: a naskh for the letter faces (Nazanin, Badr,
// Mitra), a sans for Yekan. Safe to call any number of times.
void installFontSubstitutions();

// The installed families tried, in order, for a family a template names; empty for one it does not know.
QStringList substitutesFor(const QString& family);

// The font a text prints in: the template's family (substituted as above), point size and boldness.
QFont fontFor(const Font& font);

// The font a text's Persian digits (and the separators between them) print in, when it is not the text's
// own: the naskh that stands in for the letter faces draws ۴, ۶ and ۷ in their Urdu and Arabic shapes, so
// the letter faces take their digits from a Persian naskh. Nothing when the text's own face draws Persian
// digits.
std::optional<QFont> persianDigitFontFor(const Font& font);

}  // namespace dabir::reports
