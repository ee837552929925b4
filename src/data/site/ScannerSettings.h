#pragma once

#include <QString>

namespace dabir::site {

// How the images window scans a page, kept per site in the [scanner] section of the settings file
// (data/site.ini), set by hand when wanted:
//   resolution  dots per inch, 75 to 1200 (300 when missing or outside)
//   mode        colour, grey (the default) or lineart (black and white)
inline constexpr const char* kScannerSection = "scanner";
inline constexpr const char* kScanResolutionKey = "resolution";
inline constexpr const char* kScanModeKey = "mode";

struct ScannerSettings {
    static constexpr int kDefaultResolution = 300;
    static constexpr int kLowestResolution = 75;
    static constexpr int kHighestResolution = 1200;
    enum class Mode { Colour, Grey, Lineart };

    int resolution = kDefaultResolution;
    Mode mode = Mode::Grey;
};

// What the file says, each unreadable or unknown value replaced by its default.
ScannerSettings readScannerSettings(const QString& siteFolder = QStringLiteral("."));

}  // namespace dabir::site
