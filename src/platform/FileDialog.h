#pragma once

class QFileDialog;

namespace dabir::platform {

// Makes a file dialog read as the rest of the program does: Qt's own dialog (the same on every desktop),
// laid out right to left, while the boxes that show a path or a file name stay left to right, so that
// "/home/secretariat/scan" is not shown with its slashes moved about.
void prepareFileDialog(QFileDialog& dialog);

}  // namespace dabir::platform
