// The application object: right-to-left, Persian fonts, and the last-resort guard around event delivery.

#include "app/Application.h"
#include "data/DataError.h"
#include "platform/Prompter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

// An object whose event handler fails without a guard of its own.
class FailingObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw dabir::DataError(QStringLiteral("جدول كاربران بسته است"),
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
};

void ApplicationTest::rightToLeft() {
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QWidget w;
    QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
}

void ApplicationTest::persianFonts_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");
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
    if (!QFontDatabase::families().contains(expected))
        QSKIP("the Noto Arabic fonts are not installed");
    QCOMPARE(QFontInfo(QFont(family, 12)).family(), expected);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Noto Sans Arabic"));
}

void ApplicationTest::failureEscapingAHandlerReachesTheErrorBox() {
    auto* app = qobject_cast<dabir::app::Application*>(qApp);
    QVERIFY(app);
    dabir::platform::ScriptedPrompter prompter;
    app->setPrompter(&prompter);
    FailingObject object;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&object, &event);
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    app->setPrompter(nullptr);

    const QString text = QStringLiteral("جدول كاربران بسته است");
    QCOMPARE(prompter.boxTexts(), (QStringList{text, text}));
    for (const auto& box : prompter.shown())
        QCOMPARE(box.details, QStringLiteral("user_pas: Cannot perform this operation on a closed dataset"));
    QCOMPARE(prompter.titles(), (QStringList{QStringLiteral("زاروک"), QStringLiteral("زاروک")}));
}

int main(int argc, char** argv) {
    dabir::app::Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
