// The application object: right-to-left, Persian fonts, and the last-resort guard around event delivery.

#include "app/Application.h"
#include "data/DataError.h"
#include "platform/FileDialog.h"
#include "platform/MenuCaption.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Persian letters belong to the Arabic script, so any such character counts. Empty text returns
// false.
bool hasPersianLetters(const QString& text) {
    for (QChar c : text)
        if (c.script() == QChar::Script_Arabic)
            return true;
    return false;
}

// WCAG 2 contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        // Each sRGB channel is linearised before weighting.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The ratio runs from 1 for equal colours to 21. For black on white it is (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An object whose event handler fails without a guard of its own.
class FailingObject : public QObject {
public:
    // A User event throws a DataError out of the handler, so only the application's own guard
    // around event delivery can catch it. Every other event goes on to QObject.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw dabir::DataError(
                QStringLiteral("جدول كاربران بسته است"),
                QStringLiteral("user_pas: Cannot perform this operation on a closed dataset"));
        return QObject::event(e);
    }
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void rightToLeft();
    void persianFonts_data();
    void persianFonts();
    void failureEscapingAHandlerReachesTheErrorBox();
    void qtDialogsSpeakPersian();
    void fileDialogShowsPathsLeftToRight();
    void disabledBoxesStayReadable_data();
    void disabledBoxesStayReadable();
    void markersMoveOffJoinedLetters_data();
    void markersMoveOffJoinedLetters();
};

void ApplicationTest::rightToLeft() {
    // The application sets right-to-left globally, so a plain new widget inherits it. The
    // application also keeps running when its last window closes.
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QWidget w;
    QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
}

void ApplicationTest::persianFonts_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");
    // Each requested family must resolve to the given installed family. QFontInfo reports the
    // family actually used, not the one asked for.
    const QString naskh = QStringLiteral("Noto Naskh Arabic");
    const QString sans = QStringLiteral("Noto Sans Arabic");
    QTest::newRow("B Nazanin") << "B Nazanin" << naskh;
    QTest::newRow("Nazanin") << "Nazanin" << naskh;
    QTest::newRow("Badr") << "Badr" << naskh;
    QTest::newRow("Mitra") << "Mitra" << naskh;
    QTest::newRow("B Yekan") << "B Yekan" << sans;
    QTest::newRow("Tahoma") << "Tahoma" << sans;
}

void ApplicationTest::persianFonts() {
    QFETCH(QString, family);
    QFETCH(QString, expected);
    // Without the target fonts installed, the resolved family cannot be compared.
    if (!QFontDatabase::families().contains(expected))
        QSKIP("the Noto Arabic fonts are not installed");
    QCOMPARE(QFontInfo(QFont(family, 12)).family(), expected);
    // Whatever family is requested, the application default stays the Sans face.
    QCOMPARE(QApplication::font().family(), QStringLiteral("Noto Sans Arabic"));
}

void ApplicationTest::failureEscapingAHandlerReachesTheErrorBox() {
    // The guard under test belongs to the dabir Application that main constructs, so qApp must be
    // that type.
    auto* app = qobject_cast<dabir::app::Application*>(qApp);
    QVERIFY(app);
    // The scripted prompter records the error boxes instead of showing them.
    dabir::platform::ScriptedPrompter prompter;
    app->setPrompter(&prompter);
    FailingObject object;
    QEvent event(QEvent::User);
    // One failure is delivered directly through sendEvent, and one is queued and delivered by
    // processEvents. Both paths must reach the prompter, giving two boxes.
    QCoreApplication::sendEvent(&object, &event);
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // Detached again because the application object outlives this test and the local prompter.
    app->setPrompter(nullptr);

    const QString text = QStringLiteral("جدول كاربران بسته است");
    // Each box shows the error's text, carries its details, and has the application's title.
    QCOMPARE(prompter.boxTexts(), (QStringList{text, text}));
    for (const auto& box : prompter.shown())
        QCOMPARE(box.details, QStringLiteral("user_pas: Cannot perform this operation on a closed dataset"));
    QCOMPARE(prompter.titles(), (QStringList{QStringLiteral("زاروک"), QStringLiteral("زاروک")}));
}

// Qt's own buttons and dialogs read Persian: its translation is installed with the program.
void ApplicationTest::qtDialogsSpeakPersian() {
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open |
                             QDialogButtonBox::Save);
    for (QAbstractButton* button : buttons.buttons())
        QVERIFY2(hasPersianLetters(button->text()), qPrintable(button->text()));
}

void ApplicationTest::fileDialogShowsPathsLeftToRight() {
    QFileDialog dialog(nullptr, QStringLiteral("تصوير"), QDir::tempPath(), QStringLiteral("تصویرها (*.jpg)"));
    // The dialog is made non-native, so Qt's own child widgets exist and can be found by object
    // name.
    dabir::platform::prepareFileDialog(dialog);
    QCOMPARE(dialog.layoutDirection(), Qt::RightToLeft);
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(folders && fileName);
    // The folder list and the file name box are left-to-right so paths read in order, while the
    // dialog itself stays right-to-left.
    QCOMPARE(folders->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(fileName->layoutDirection(), Qt::LeftToRight);
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(box);
    // The dialog's own buttons must read Persian too.
    for (QAbstractButton* button : box->buttons())
        QVERIFY2(hasPersianLetters(button->text()), qPrintable(button->text()));
}

// Browsing shows the letter boxes disabled: their text must still be read easily (4.5:1 at least) and the
// boxes must still look unlike boxes open for editing.
void ApplicationTest::disabledBoxesStayReadable_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("line box") << "line";
    QTest::newRow("editable list") << "combo";
}

void ApplicationTest::disabledBoxesStayReadable() {
    QFETCH(QString, kind);
    // Owns whichever box is built. The combo is created raw and handed over with reset, so both
    // branches are freed when the test ends.
    std::unique_ptr<QWidget> box;
    if (kind == QLatin1String("line")) {
        box = std::make_unique<QLineEdit>(QStringLiteral("1405/09/21"));
    } else {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        box.reset(combo);
    }
    box->setEnabled(false);
    const QPalette p = box->palette();
    // Disabled text against disabled base, the colours a browsing box is drawn with.
    const double browsing =
        contrast(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Disabled, QPalette::Base));
    QVERIFY2(browsing >= 4.5, qPrintable(QString::number(browsing)));
    // The disabled background must differ from the active one, so a browsing box does not look
    // open for editing.
    QVERIFY(p.color(QPalette::Disabled, QPalette::Base) != p.color(QPalette::Active, QPalette::Base));
}

void ApplicationTest::markersMoveOffJoinedLetters_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("drawn");
    // Cases: a marker on a joined letter moves to the next word or is dropped when there is none;
    // a numbered caption with no whole word loses its marker; a marker inside a word is dropped. A
    // marker on a letter that joins nothing after it, Latin text, a literal && and a caption
    // without a marker are all left as they are.
    QTest::newRow("joined first letter, no other word") << "&معرفي شهرستان ها"
                                                        << "معرفي شهرستان ها";
    QTest::newRow("letter that joins nothing after it") << "&ورود اطلاعات استردادي"
                                                        << "&ورود اطلاعات استردادي";
    QTest::newRow("numbered, whole word") << "1- &درخواست استرداد از خزانه"
                                          << "1- &درخواست استرداد از خزانه";
    QTest::newRow("numbered, no whole word: no digit either") << "6- &بيلان كار"
                                                              << "6- بيلان كار";
    QTest::newRow("to a later word") << "&گواهی کسر از حقوق"
                                     << "گواهی کسر &از حقوق";
    QTest::newRow("inside a word") << "مع&رفي"
                                   << "معرفي";
    QTest::newRow("latin") << "قبول &Enter"
                           << "قبول &Enter";
    QTest::newRow("literal ampersand") << "خروج && بازگشت"
                                       << "خروج && بازگشت";
    QTest::newRow("no marker") << "خاموشي موقت"
                               << "خاموشي موقت";
}

void ApplicationTest::markersMoveOffJoinedLetters() {
    QFETCH(QString, caption);
    QFETCH(QString, drawn);
    QCOMPARE(dabir::platform::wholeWordMnemonic(caption), drawn);
}

int main(int argc, char** argv) {
    // The dabir Application is constructed before the tests run, so its direction, fonts,
    // translation and event guard apply. failureEscapingAHandlerReachesTheErrorBox casts qApp back
    // to it.
    dabir::app::Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
