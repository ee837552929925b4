#pragma once

#include "reports/model/Template.h"

#include <QString>

// The templates that belong to the register's windows. Each names the sources it reads:
//   reference lists    "list" (the list table as the editor shows it), "settings" (the settings row)
//   certificate letters "letters" (the current outgoing letter), "settings"
//   letter image page  "images" (the images table, filtered to one letter), "settings"
namespace dabir::reports::templates {

inline constexpr const char* kSettings = "settings";
inline constexpr const char* kList = "list";
inline constexpr const char* kLetters = "letters";
inline constexpr const char* kImages = "images";

// The list of a coded reference list under its heading (subject groups, units, companies and persons).
Template referenceList(const QString& heading);

// The organisation's own words inside two of the certificate letters; site settings.
struct LetterSiteTexts {
    QString organisationTitle;      // the full title, in the refusal letter
    QString organisationShortName;  // the short name, in the guarantee certificate
};

inline constexpr int kCertificateLetterCount = 6;
// One of the six certificate letters (form 0 to 5 = frxReport1 to frxReport6).
Template certificateLetter(int form, const LetterSiteTexts& site);

// One attached letter image on a whole A4 page.
Template letterImagePage();

}  // namespace dabir::reports::templates
