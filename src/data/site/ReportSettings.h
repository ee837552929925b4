#pragma once

#include <QString>

namespace dabir::site {

// How the printed pages show digits, kept per site in the [reports] section of the settings file
// (data/site.ini):
//   digits  "latin" prints the ASCII digits 0-9 as the register stores them; "persian", or no key at all,
//           prints the Persian digits the templates' faces drew. Any other value counts as none.
inline constexpr const char* kReportsSection = "reports";
inline constexpr const char* kDigitsKey = "digits";

struct ReportSettings {
    bool latinDigits = false;
};

// Reads the [reports] section of the settings file in `siteFolder`. Never throws.
ReportSettings readReportSettings(const QString& siteFolder = QStringLiteral("."));

}  // namespace dabir::site
