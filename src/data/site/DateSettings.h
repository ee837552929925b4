#pragma once

#include <QString>
#include <QStringList>

namespace dabir::site {

// The letter windows' year settings, kept per site in the [dates] section of the settings file
// (data/site.ini):
//   incoming_highest_year  a highest year for the incoming letters' date check, above the one the clock sets
//   outgoing_highest_year  the same for the outgoing letters
//   letter_years           years the letter windows' year list offers besides the working year and the
//                          clock's, comma-separated ("96,97" when missing)
// The date check never takes less than the year after the clock's, whatever is set here: a highest year can
// only raise that ceiling, and a missing one (a site set up before these settings existed) is none. Years
// are two-digit texts, read like any two-digit year around the clock's; a value that is not one counts as
// none.
struct DateSettings {
    QString incomingHighestYear;
    QString outgoingHighestYear;
    QStringList letterYears = {QStringLiteral("96"), QStringLiteral("97")};
};

inline constexpr const char* kDatesSection = "dates";
inline constexpr const char* kIncomingHighestYearKey = "incoming_highest_year";
inline constexpr const char* kOutgoingHighestYearKey = "outgoing_highest_year";
inline constexpr const char* kLetterYearsKey = "letter_years";

// Reads the [dates] section of the settings file in `siteFolder`. Never throws.
DateSettings readDateSettings(const QString& siteFolder = QStringLiteral("."));

}  // namespace dabir::site
