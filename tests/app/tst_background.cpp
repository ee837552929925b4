// The background window, the saving notice and the about box against a site folder and a database: which
// path a choice stores in the current user row, what a bad picture leaves behind, the stretch box, the
// notice closing itself and the ways out of the about box.

#include "support/SiteFolder.h"
#include "support/StoredRows.h"

#include "app/AboutWindow.h"
#include "app/Application.h"
#include "app/BackgroundWindow.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/SavingNotice.h"
#include "app/ShellForms.h"
#include "app/StartWindow.h"
#include "data/Dataset.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"

#include <QBuffer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using dabir::Dataset;
using dabir::app::BackgroundWindow;
using dabir::platform::ScriptedPrompter;
using dabir::test::SiteFolder;
using dabir::test::StoredRows;

namespace {

// kUser is the user the table is placed on and the one who logs in; kOther's row must never
// change.
const QString kUser = QStringLiteral("user b");
const QString kOther = QStringLiteral("user a");
// Both users start with this stored image, so any change to either row shows.
const QString kOldImage = QStringLiteral("old.jpg");

// Picture N is (100 + N) pixels wide, so the main window's picture tells which file it shows.
QSize pictureSize(int number) {
    return {100 + number, 75};
}

QByteArray pictureBytes(int number) {
    QImage image(pictureSize(number), QImage::Format_RGB32);
    // The hue steps by 37 degrees per number (mod 360), and the number is drawn on the picture.
    // Encoded as JPEG at quality 85 in memory.
    image.fill(QColor::fromHsv((number * 37) % 360, 160, 220));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Key presses that carry Persian letters (QTest's own helpers know only Latin keys).
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        // ASCII characters map to their upper-case key codes, which match Qt::Key for Latin
        // letters and digits. Other characters go as Key_unknown, with the character carried in
        // the event text.
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

void saveShot(QWidget* widget, const QString& name) {
    // Nothing is saved unless DABIR_SCREENSHOT_DIR is set.
    const QString folder = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name));
}

// One run of the program with two users, the second one logged in, and the numbered pictures (all but the
// numbers in `missing`) under data/Image/ of the site folder.
struct Program {
    explicit Program(const QString& engine, const QString& prefix = QStringLiteral("data/Image/"),
                     const QList<int>& missing = {}, bool withListFile = true)
        : site(engine) {
        // Pictures 1 to 36 are written under data/Image, except the numbers listed in missing.
        QDir(site.path()).mkpath(QStringLiteral("data/Image"));
        for (int n = 1; n <= 36; ++n) {
            if (!missing.contains(n))
                site.write(QStringLiteral("data/Image/%1.jpg").arg(n), pictureBytes(n));
        }
        // The list file holds only the prefix that stored paths begin with. Leaving it out tests
        // the fallback to bare names.
        if (withListFile)
            site.write(QStringLiteral("image.txt"), prefix.toUtf8());
        // Set before any window is shown, so the background window reads this site's list file.
        background()->setPictureListFile(QStringLiteral("image.txt"));

        const StoredRows userRows(site.db().connect(), QStringLiteral("user_pas"));
        // Both users get the same password and the old image.
        for (const QString& name : {kOther, kUser}) {
            userRows.insert({{QStringLiteral("user name"), name},
                             {QStringLiteral("password"), QStringLiteral("x")},
                             {QStringLiteral("image"), kOldImage}});
        }
        Dataset* users = usersTable();
        // The users table is pointed at the site's database before opening, so choices are stored
        // where storedImage reads them.
        users->setConnectionString(site.db().connectionString());
        users->open();
        // Puts the table on kUser's row, the row a choice is stored into.
        users->locate(QStringLiteral("user name"), kUser);
    }

    // Members are initialised in declaration order. The site exists before the constructor body
    // writes to it, and the prompter and clock exist before the context the forms are built on.
    SiteFolder site;
    ScriptedPrompter prompter;
    dabir::platform::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};
    dabir::ui::AppContext context{prompter, clock};
    dabir::app::ShellForms forms{context};

    BackgroundWindow* background() const { return forms.backgroundWindow(); }
    dabir::app::SavingNotice* notice() const { return forms.savingNotice(); }
    Dataset* usersTable() const {
        // The users dataset is found by object name on its form.
        return forms.window(QStringLiteral("TForm10"))->findChild<Dataset*>(QStringLiteral("ADOTable1"));
    }
    QLabel* mainPicture() const {
        return forms.window(QStringLiteral("TForm8"))->findChild<QLabel*>(QStringLiteral("Image1"));
    }
    // Picture N is 100 + N pixels wide, so the width of the shown pixmap tells which picture is
    // up. For example, 107 means picture 7.
    QSize shownSize() const { return mainPicture()->pixmap().size(); }

    // `image` of a user as the database holds it.
    QString storedImage(const QString& name) {
        // Reads the row straight from the database, not through the dataset, so it shows what was
        // actually stored.
        return StoredRows(site.db().connect(), QStringLiteral("user_pas"))
            .where({{QStringLiteral("user name"), name}})
            .text(QStringLiteral("image"));
    }

    // Starts the program and logs in at the login window as a person does: `typedFirst` typed and
    // recognised first (when given), then replaced by `name`; then the password and Enter. True once the main
    // window has taken over.
    bool logIn(const QString& typedFirst, const QString& name, const QString& password) {
        // Prepares the site the start and login windows need before showing them.
        site.makeOffice();
        site.writeAccounts();
        site.seedSettingsRow(QStringLiteral("05"));
        forms.startWindow()->show();
        auto* login = forms.loginWindow();
        // Gives up, returning false, if the login window is not visible within 10 seconds or never
        // becomes active.
        if (!QTest::qWaitFor([login] { return login->isVisible(); }, 10000) ||
            !QTest::qWaitForWindowActive(login))
            return false;
        if (!typedFirst.isEmpty()) {
            typeInto(login->userNameBox(), typedFirst);
            // The first name is selected after typing, so the name typed next replaces it.
            login->userNameBox()->setFocus();
            login->userNameBox()->selectAll();
        }
        typeInto(login->userNameBox(), name);
        typeInto(login->passwordBox(), password);
        QTest::keyClick(login->passwordBox(), Qt::Key_Return);
        // Returns true only if the main window shows within 5 seconds of Enter.
        return QTest::qWaitFor([this] { return forms.mainWindow()->isVisible(); }, 5000);
    }

    void clickThumbnail(int number) const {
        QPushButton* button = background()->thumbnailButton(number);
        // A failing QVERIFY here returns only from this helper; QTest still records the failure
        // for the calling test.
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

}  // namespace

class BackgroundTest : public QObject {
    Q_OBJECT

private slots:
    // Applies the program's application settings to the QApplication that QTEST_MAIN created, once
    // for all tests.
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void thumbnailsInTheirPlaces();
    void choosingAPictureStoresPrefixAndName_data();
    void choosingAPictureStoresPrefixAndName();
    void choiceGoesOnlyIntoTheUsersOwnRow_data();
    void choiceGoesOnlyIntoTheUsersOwnRow();
    void badPictureChangesNothing_data();
    void badPictureChangesNothing();
    void missingListFileFallsBackToBareNames_data() { dabir::test::addEngineRows(); }
    void missingListFileFallsBackToBareNames();
    void newPictureCancelledDoesNothing_data();
    void newPictureCancelledDoesNothing();
    void stretchBoxFollowsAndSetsTheMainPicture_data() { dabir::test::addEngineRows(); }
    void stretchBoxFollowsAndSetsTheMainPicture();
    void savingNoticeClosesItself();
    void aboutBoxShowsItsTextsAndCloses_data();
    void aboutBoxShowsItsTextsAndCloses();
    void screenshots();
};

void BackgroundTest::thumbnailsInTheirPlaces() {
    Program program(QStringLiteral("sqlite"));
    BackgroundWindow* window = program.background();
    window->show();
    // Thumbnails become ready after the window shows, so the grid is read only once they are.
    QVERIFY(QTest::qWaitFor([&] { return window->thumbnailsReady(); }, 5000));
    QVERIFY(program.prompter.shown().isEmpty());

    // Row by row, left to right, in a window laid out right to left.
    const QList<QList<int>> rows{{10, 3, 2, 20, 22},   {11, 6, 5, 4, 23},   {12, 9, 8, 7, 24},
                                 {19, 17, 15, 13, 25}, {16, 18, 1, 14, 26}, {31, 30, 29, 28, 27},
                                 {36, 35, 34, 33, 32}};
    // Seven rows of five give 35 buttons for 36 pictures. Each button must have an icon, lie right
    // of its left neighbour in the listed order and below the button above it.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            QPushButton* button = window->thumbnailButton(rows[r][c]);
            QVERIFY2(button, qPrintable(QString::number(rows[r][c])));
            QVERIFY2(!button->icon().isNull(), qPrintable(QString::number(rows[r][c])));
            if (c > 0)
                QVERIFY(button->x() > window->thumbnailButton(rows[r][c - 1])->x());
            if (r > 0)
                QVERIFY(button->y() > window->thumbnailButton(rows[r - 1][c])->y());
        }
    }
    // Picture 21 has no thumbnail button.
    QCOMPARE(window->thumbnailButton(21), nullptr);
}

void BackgroundTest::choosingAPictureStoresPrefixAndName_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("throughDialog");
    // Each engine gets three rows: a slash prefix, a backslash prefix and the dialog.
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        row("thumbnail, prefix with slashes") << QStringLiteral("data/Image/") << false;
        // An older site names its folder with backslashes: stored unchanged, loaded all the same.
        row("thumbnail, prefix with backslashes") << QStringLiteral("data\\Image\\") << false;
        row("new picture dialog") << QStringLiteral("data/Image/") << true;
    }
}

void BackgroundTest::choosingAPictureStoresPrefixAndName() {
    QFETCH(QString, engine);
    QFETCH(QString, prefix);
    QFETCH(bool, throughDialog);

    Program program(engine, prefix);
    program.background()->show();
    QVERIFY(program.prompter.shown().isEmpty());

    // A thumbnail stores the list file's prefix, unchanged, plus the file name. For a slash prefix
    // that gives data/Image/7.jpg. The dialog stores the full path it returned.
    QString expected = prefix + QStringLiteral("7.jpg");
    if (throughDialog) {
        expected = program.site.filePath(QStringLiteral("data/Image/7.jpg"));
        // The scripted prompter answers the next open-file dialog with this path, and the test
        // checks that exactly that one dialog was shown.
        program.prompter.queueFile(expected);
        QTest::mouseClick(program.background()->newPictureButton(), Qt::LeftButton);
        QCOMPARE(program.prompter.shown().size(), 1);
        QCOMPARE(program.prompter.shown().at(0).kind, ScriptedPrompter::Kind::OpenFile);
    } else {
        program.clickThumbnail(7);
        QVERIFY(program.prompter.shown().isEmpty());
    }

    // The picture shown must be picture 7 (107 pixels wide) whichever way it was chosen.
    QCOMPARE(program.shownSize(), pictureSize(7));
    QCOMPARE(program.storedImage(kUser), expected);
    QCOMPARE(program.storedImage(kOther), kOldImage);
    // The table stays on the current user's row, holding the new path.
    QCOMPARE(program.usersTable()->text(QStringLiteral("user name")), kUser);
    QCOMPARE(program.usersTable()->text(QStringLiteral("image")), expected);
    // Storing the choice shows the saving notice.
    QVERIFY(program.notice()->isVisible());
}

void BackgroundTest::choiceGoesOnlyIntoTheUsersOwnRow_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>(
        "typedFirst");  // a user's name typed (and recognised) before the one logging in
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userImage");  // `image` of kUser afterwards; kOther's never changes
    // The built-in account has no row in user_pas, which makes it the case where nothing must be
    // written.
    const QString builtin = SiteFolder::kBuiltinUser;
    const QString builtinPassword = SiteFolder::kBuiltinPassword;
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        row("user") << QString() << kUser << "x"
                    << "data/Image/7.jpg";
        row("user, after another user's name") << kOther << kUser << "x"
                                               << "data/Image/7.jpg";
        // The built-in account has no row: its choice shows, and is stored in nobody's row, whichever row the
        // users table happens to stand on (the first, or the one whose name was typed first).
        row("built-in account") << QString() << builtin << builtinPassword << kOldImage;
        row("built-in account, after a user's name") << kUser << builtin << builtinPassword << kOldImage;
    }
}

void BackgroundTest::choiceGoesOnlyIntoTheUsersOwnRow() {
    QFETCH(QString, engine);
    QFETCH(QString, typedFirst);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, userImage);

    Program program(engine);
    QVERIFY(program.logIn(typedFirst, name, password));
    // Clears what login recorded, so only boxes from choosing the picture are counted.
    program.prompter.clear();
    program.background()->show();
    program.clickThumbnail(7);

    // The choice raises no message box, even for the built-in account with no row.
    QVERIFY(program.prompter.boxTexts().isEmpty());
    QCOMPARE(program.shownSize(), pictureSize(7));
    // For a real user kUser's row changes; for the built-in account it keeps the old image.
    QCOMPARE(program.storedImage(kUser), userImage);
    QCOMPARE(program.storedImage(kOther), kOldImage);
}

void BackgroundTest::badPictureChangesNothing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("corrupt");  // a file that is there but no picture; otherwise no file at all
    QTest::addColumn<bool>("throughDialog");
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        row("missing thumbnail picture") << false << false;
        row("corrupt thumbnail picture") << true << false;
        row("missing file from the dialog") << false << true;
        row("corrupt file from the dialog") << true << true;
    }
}

void BackgroundTest::badPictureChangesNothing() {
    QFETCH(QString, engine);
    QFETCH(bool, corrupt);
    QFETCH(bool, throughDialog);

    // Picture 9 is left out. The corrupt case then writes bytes that are not an image under its
    // name.
    Program program(engine, QStringLiteral("data/Image/"), {9});
    if (corrupt)
        program.site.write(QStringLiteral("data/Image/9.jpg"), "this is no picture");
    program.background()->show();
    QVERIFY(QTest::qWaitFor([&] { return program.background()->thumbnailsReady(); }, 5000));
    // A good choice comes first, so there is an earlier picture and stored path that the bad
    // choice must leave in place.
    program.clickThumbnail(3);
    QCOMPARE(program.shownSize(), pictureSize(3));
    // The notice from the first choice must close before the bad choice, so its staying hidden
    // afterwards means something.
    QTRY_VERIFY(!program.notice()->isVisible());
    program.prompter.clear();

    if (throughDialog) {
        program.prompter.queueFile(program.site.filePath(QStringLiteral("data/Image/9.jpg")));
        QTest::mouseClick(program.background()->newPictureButton(), Qt::LeftButton);
    } else {
        program.clickThumbnail(9);
    }

    const QStringList boxes = program.prompter.boxTexts();
    // Exactly one box, and it names the bad file.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.at(0).contains(QStringLiteral("9.jpg")), qPrintable(boxes.at(0)));
    // The shown picture, the stored path and the dataset's current value all stay on picture 3,
    // and no saving notice appears.
    QCOMPARE(program.shownSize(), pictureSize(3));
    QCOMPARE(program.storedImage(kUser), QStringLiteral("data/Image/3.jpg"));
    QCOMPARE(program.usersTable()->text(QStringLiteral("image")), QStringLiteral("data/Image/3.jpg"));
    QVERIFY(!program.notice()->isVisible());
}

void BackgroundTest::missingListFileFallsBackToBareNames() {
    QFETCH(QString, engine);
    // No prefix and no list file. Picture 7 is written at the site root, where a bare name points.
    Program program(engine, {}, {}, false);
    program.site.write(QStringLiteral("7.jpg"), pictureBytes(7));

    program.background()->show();
    const QStringList boxes = program.prompter.boxTexts();
    // Showing the window reports the missing list file once and leaves the prefix empty.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.at(0).contains(QStringLiteral("image.txt")), qPrintable(boxes.at(0)));
    QCOMPARE(program.background()->picturePrefix(), QString());

    program.clickThumbnail(7);
    // Still the single box from showing. Choosing adds none and stores the bare name 7.jpg.
    QCOMPARE(program.prompter.boxTexts().size(), 1);
    QCOMPARE(program.storedImage(kUser), QStringLiteral("7.jpg"));
    QCOMPARE(program.shownSize(), pictureSize(7));
}

void BackgroundTest::newPictureCancelledDoesNothing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("earlierChoice");  // a picture was taken through the dialog before
    for (const QString& engine : dabir::test::engines()) {
        QTest::newRow(qPrintable(engine + QStringLiteral("/first dialog"))) << engine << false;
        QTest::newRow(qPrintable(engine + QStringLiteral("/after an earlier choice"))) << engine << true;
    }
}

void BackgroundTest::newPictureCancelledDoesNothing() {
    QFETCH(QString, engine);
    QFETCH(bool, earlierChoice);
    Program program(engine);
    program.background()->show();
    // An absolute path, as the dialog returns. It is stored as is.
    const QString earlier = program.site.filePath(QStringLiteral("data/Image/8.jpg"));
    if (earlierChoice) {
        program.prompter.queueFile(earlier);
        QTest::mouseClick(program.background()->newPictureButton(), Qt::LeftButton);
        QCOMPARE(program.storedImage(kUser), earlier);
        // The notice must close before the next step so its later state is not left over from this
        // choice.
        QTRY_VERIFY(!program.notice()->isVisible());
    }
    // A thumbnail after the dialog's choice: cancelling the next dialog must not bring picture 8 back.
    program.clickThumbnail(5);
    QTRY_VERIFY(!program.notice()->isVisible());
    program.prompter.clear();

    // The cancel in the test is the empty answer when no file was queued.
    QTest::mouseClick(program.background()->newPictureButton(), Qt::LeftButton);  // the dialog is cancelled
    QCOMPARE(program.prompter.shown().size(), 1);
    // The dialog opens on the earlier file, so Enter would take it again.
    QCOMPARE(program.prompter.shown().at(0).defaultText,
             earlierChoice ? earlier : QStringLiteral("data/Image/"));
    QVERIFY(program.prompter.boxTexts().isEmpty());
    // Cancelling leaves the thumbnail choice stored and shown, and brings up no box or notice.
    QCOMPARE(program.storedImage(kUser), QStringLiteral("data/Image/5.jpg"));
    QCOMPARE(program.shownSize(), pictureSize(5));
    QVERIFY(!program.notice()->isVisible());
}

void BackgroundTest::stretchBoxFollowsAndSetsTheMainPicture() {
    QFETCH(QString, engine);
    Program program(engine);
    BackgroundWindow* window = program.background();
    // Scaled contents start on, so the stretch box must read the picture's state when shown rather
    // than keep its own.
    program.mainPicture()->setScaledContents(true);

    window->show();
    QVERIFY(window->stretchBox()->isChecked());
    // Unchecking turns scaling off on the main picture and shows the saving notice.
    QTest::mouseClick(window->stretchBox(), Qt::LeftButton);
    QVERIFY(!program.mainPicture()->hasScaledContents());
    QVERIFY(program.notice()->isVisible());
    QTest::mouseClick(window->exitButton(), Qt::LeftButton);
    QVERIFY(!window->isVisible());

    window->show();
    // Shown again, the box follows the picture, now unscaled.
    QVERIFY(!window->stretchBox()->isChecked());
    QTest::mouseClick(window->stretchBox(), Qt::LeftButton);
    QVERIFY(program.mainPicture()->hasScaledContents());
    // Only the chosen picture is stored, never the stretch mode.
    QCOMPARE(program.storedImage(kUser), kOldImage);
    QVERIFY(program.prompter.shown().isEmpty());
}

void BackgroundTest::savingNoticeClosesItself() {
    // Built on its own forms, with no site folder or database.
    ScriptedPrompter prompter;
    dabir::platform::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};
    dabir::ui::AppContext context{prompter, clock};
    dabir::app::ShellForms forms{context};
    dabir::app::SavingNotice* notice = forms.savingNotice();
    QVERIFY(notice);
    // The notice is also found under its form's object name and stays on top of other windows.
    QCOMPARE(forms.window(QStringLiteral("TForm7")), notice);
    QVERIFY(notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    for (int round = 0; round < 2; ++round) {  // every show starts the bar again from 0
        QElapsedTimer shown;
        shown.start();
        notice->show();
        // Each show resets the bar to 0 and starts the timer.
        QCOMPARE(notice->progressBar()->value(), 0);
        QVERIFY(notice->timer()->isActive());
        // The notice must hide itself within 2 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 2000);
        // Ten ticks: up long enough to be seen (timers may fire a little early, never much).
        QVERIFY2(shown.elapsed() >= 9 * dabir::app::SavingNotice::kTickMs,
                 qPrintable(QString::number(shown.elapsed())));
        // It ends with the bar full and the timer stopped, ready for the next show.
        QCOMPARE(notice->progressBar()->value(), 100);
        QVERIFY(!notice->timer()->isActive());
    }
}

void BackgroundTest::aboutBoxShowsItsTextsAndCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("exit button") << QStringLiteral("button");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("Esc") << QStringLiteral("escape");
    QTest::newRow("click on a text") << QStringLiteral("text");
    QTest::newRow("click on the panel") << QStringLiteral("panel");
    QTest::newRow("click on the window") << QStringLiteral("window");
}

void BackgroundTest::aboutBoxShowsItsTextsAndCloses() {
    QFETCH(QString, how);
    ScriptedPrompter prompter;
    dabir::platform::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};
    dabir::ui::AppContext context{prompter, clock};
    dabir::app::ShellForms forms{context};
    dabir::app::AboutWindow* about = forms.aboutWindow();
    QVERIFY(about);
    // The about box is also found under its form's object name.
    QCOMPARE(forms.window(QStringLiteral("TForm25")), about);

    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QCOMPARE(about->windowTitle(), QStringLiteral("درباره زاروک"));
    QStringList texts;
    // Collects every label text, so the check is independent of which label holds each text.
    for (const QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
    for (const QString& expected :
         {QStringLiteral("Version 2.4"), QStringLiteral("سیستم مکانیزه دبیرخانه ذیحسابی"),
          QStringLiteral("تحت شبکه"), QStringLiteral("بانک اطلاعاتي : SQL Server")})
        QVERIFY2(texts.contains(expected), qPrintable(expected));
    QCOMPARE(about->exitButton()->text(), QStringLiteral("خروج"));

    // Six ways out: the exit button, Enter, Esc, a click on a text label, a click on the panel
    // near its corner, and a click on the window near its bottom-left edge.
    if (how == QLatin1String("button"))
        QTest::mouseClick(about->exitButton(), Qt::LeftButton);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(about, Qt::Key_Return);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(about, Qt::Key_Escape);
    else if (how == QLatin1String("text"))
        QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label1")), Qt::LeftButton);
    else if (how == QLatin1String("panel"))
        QTest::mouseClick(about->findChild<QWidget*>(QStringLiteral("Panel1")), Qt::LeftButton, {},
                          QPoint(3, 3));
    else
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(2, about->height() - 2));
    // Every way out must hide the box.
    QVERIFY(!about->isVisible());
}

void BackgroundTest::screenshots() {
    // The windows are shown and saved as pictures only when the screenshot folder variable is set.
    // Without it, the test only shows them.
    Program program(QStringLiteral("sqlite"));
    program.background()->show();
    // Waits for the thumbnails so the saved picture shows them.
    QVERIFY(QTest::qWaitFor([&] { return program.background()->thumbnailsReady(); }, 5000));
    saveShot(program.background(), QStringLiteral("background.png"));
    program.forms.aboutWindow()->show();
    saveShot(program.forms.aboutWindow(), QStringLiteral("about.png"));
    program.notice()->show();
    saveShot(program.notice(), QStringLiteral("notice.png"));
}

// Creates a full QApplication, since these tests show and click real widgets.
QTEST_MAIN(BackgroundTest)
#include "tst_background.moc"
