#pragma once

#include <QString>
#include <QStringList>

namespace dabir::site {

// The era-bound values of the letter windows, kept per site in the [dates] section of the settings file
// (data/site.ini):
//   incoming_highest_year  the highest year the incoming letters' date check accepts ("99" when missing)
//   outgoing_highest_year  the same for the outgoing letters ("97" when missing)
//   letter_years           the year list of the letter windows, comma-separated ("96,97" when missing)
// A missing file, section or key means a site set up before these settings existed, and gives the values
// such a site has always had. Years are two-digit texts; a value that is not one falls back likewise.
struct DateSettings {
    QString incomingHighestYear = QStringLiteral("99");
    QString outgoingHighestYear = QStringLiteral("97");
    QStringList letterYears = {QStringLiteral("96"), QStringLiteral("97")};
};

inline constexpr const char* kDatesSection = "dates";
inline constexpr const char* kIncomingHighestYearKey = "incoming_highest_year";
inline constexpr const char* kOutgoingHighestYearKey = "outgoing_highest_year";
inline constexpr const char* kLetterYearsKey = "letter_years";

// Reads the [dates] section of the settings file in `siteFolder`. Never throws.
DateSettings readDateSettings(const QString& siteFolder = QStringLiteral("."));

}  // namespace dabir::site
