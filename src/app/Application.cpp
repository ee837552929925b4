#include "Application.h"

#include "platform/Prompter.h"
#include "ui/ErrorGuard.h"
#include "ui/WindowRoles.h"

#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTranslator>

namespace dabir::app {

namespace {

const QString kNaskh = QStringLiteral("Noto Naskh Arabic");
const QString kSans = QStringLiteral("Noto Sans Arabic");

void substituteFonts() {
    // Book faces become the Naskh face, screen faces the Sans face; each falls back on the other.
    const QStringList naskhFirst{kNaskh, kSans};
    const QStringList sansFirst{kSans, kNaskh};
    for (const char* family : {"B Nazanin", "Nazanin", "Badr", "Mitra", "B Mitra", "B Badr"})
        QFont::insertSubstitutions(QString::fromLatin1(family), naskhFirst);
    for (const char* family : {"B Yekan", "Tahoma", "B Traffic", "B Homa"})
        QFont::insertSubstitutions(QString::fromLatin1(family), sansFirst);
}

// A disabled box keeps its grey background, so that browsing still looks unlike editing, but its text is
// dark enough to read: about 7:1 against the background, where the style's own grey gave about 2:1.
void readableDisabledText() {
    QPalette palette = QApplication::palette();
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    const QColor text(0x4a, 0x4a, 0x4a);
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    palette.setColor(QPalette::Disabled, QPalette::Text, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, text);
    QApplication::setPalette(palette);
}

void installQtTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace

void configureApplication(QApplication& app) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The title goes into the error boxes (Prompter::applicationTitle()), not into the display name: on X11
    // the display name is appended to every window caption, and the captions already carry it.
    // Hiding windows never ends the program; windows that end it say so.
    QApplication::setQuitOnLastWindowClosed(false);
    substituteFonts();
    if (QFontDatabase::families().contains(kSans)) {
        QFont font(kSans, 10);
        QApplication::setFont(font);
    }
    readableDisabledText();
    installQtTranslations(app);
    ui::installWindowRoles();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("dabirkhane"));
    configureApplication(*this);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DataError& e) {
        if (prompter_)
            ui::showFailure(*prompter_, e);
    } catch (const std::exception& e) {
        if (prompter_)
            ui::showUnexpectedFailure(*prompter_, e.what());
    } catch (...) {
        if (prompter_)
            ui::showUnexpectedFailure(*prompter_, nullptr);
    }
    return false;
}

}  // namespace dabir::app
