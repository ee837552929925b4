// The users window in the running program: the rights rules of save, exit and the right buttons, new and
// deleted users, and passwords, which the grid never shows and stores only as hashes.

#include "support/RunningProgram.h"
#include "support/StoredRows.h"

#include "data/security/PasswordHash.h"
#include "ui/bound/DatasetGrid.h"
#include "ui/bound/DatasetModel.h"
#include "users/UsersWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>

using dabir::Dataset;
using dabir::platform::Prompter;
using dabir::test::RunningProgram;
using dabir::test::StoredRows;
using dabir::ui::bound::DatasetModel;
using dabir::users::Right;
using dabir::users::UsersWindow;

namespace {

const QString kUser = QStringLiteral("زهرا");
const QStringList kRightColumns{QStringLiteral("insert"), QStringLiteral("read"), QStringLiteral("delet"),
                                QStringLiteral("all")};

// Key presses that carry Persian letters (QTest's own helpers know only Latin keys).
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        const Qt::Key key = ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(ch), Qt::NoModifier);
    }
}

// Types as a person does: each character goes wherever the focus is at that moment (the first key on a grid
// cell opens its editor, the rest land in the editor).
void typeAtFocus(const QString& text) {
    for (const QChar ch : text) typeInto(QApplication::focusWidget(), QString(ch));
}

// One user_pas row; an empty right or password is stored as NULL.
void addUser(RunningProgram& p, const QString& name, const QString& password, const QStringList& rights) {
    dabir::test::ColumnValues row{
        {QStringLiteral("user name"), name},
        {QStringLiteral("password"), password.isEmpty() ? QVariant() : QVariant(password)}};
    for (int i = 0; i < kRightColumns.size(); ++i)
        row.append({kRightColumns[i], rights.value(i).isEmpty() ? QVariant() : QVariant(rights.value(i))});
    StoredRows(p.site.db().connect(), QStringLiteral("user_pas")).insert(row);
}

// The stored values of `columns` of the user's row; {"<no row>"} when there is none.
QStringList stored(RunningProgram& p, const QString& name, const QStringList& columns) {
    const QList<QVariantList> rows = StoredRows(p.site.db().connect(), QStringLiteral("user_pas"))
                                         .where({{QStringLiteral("user name"), name}})
                                         .rows(columns);
    if (rows.isEmpty())
        return {QStringLiteral("<no row>")};
    QStringList values;
    for (const QVariant& value : rows.first()) values << value.toString();
    return values;
}

int userCount(RunningProgram& p) {
    return int(StoredRows(p.site.db().connect(), QStringLiteral("user_pas")).count());
}

QStringList enabledRights(UsersWindow* w) {
    QStringList enabled;
    for (const Right right : dabir::users::kRights)
        if (w->rightButton(right)->isEnabled())
            enabled << dabir::users::rightColumn(right);
    return enabled;
}

// Shows the window as the main window's entry does (its table then opens) and puts the table on `name`.
UsersWindow* openOn(RunningProgram& p, const QString& name) {
    auto* w = p.forms->find<UsersWindow>(QStringLiteral("TForm21"));
    if (!w)
        return nullptr;
    w->show();
    if (!QTest::qWaitForWindowActive(w) || !w->table()->isOpen())
        return nullptr;
    if (!name.isEmpty() && !w->table()->locate(QStringLiteral("user name"), name))
        return nullptr;
    return w;
}

int gridColumnOf(UsersWindow* w, const QString& column) {
    const auto& columns = w->grid()->datasetModel()->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].column == column)
            return i;
    return -1;
}

QModelIndex cellOf(UsersWindow* w, const QString& column) {
    return w->grid()->datasetModel()->index(w->table()->recNo() - 1, gridColumnOf(w, column));
}

// Opens the cell editor of the current row's column with a double click, as a person does.
QWidget* openCellEditor(UsersWindow* w, const QString& column) {
    const QModelIndex cell = cellOf(w, column);
    w->grid()->scrollTo(cell);
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->visualRect(cell).center());
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->visualRect(cell).center());
    return QApplication::focusWidget();
}

// Enter in an open cell editor: the grid writes the editor into the row as its next event.
void enterInCell(UsersWindow* w) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([w] { return QApplication::focusWidget() == w->grid(); }));
}

// Every text the grid gives out for any cell, in any role a view, a tooltip or a screen reader reads.
QStringList everythingTheGridShows(UsersWindow* w) {
    QStringList texts;
    const DatasetModel* model = w->grid()->datasetModel();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            for (const int role :
                 {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole),
                  int(Qt::StatusTipRole), int(Qt::WhatsThisRole)})
                texts << model->index(r, c).data(role).toString();
    return texts;
}

}  // namespace

class UsersWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dabir::app::configureApplication(*qApp); }

    void rightsRules_data();
    void rightsRules();
    void rightTextsInAnyLetterCase_data();
    void rightTextsInAnyLetterCase();
    void newUserCanLogIn_data() { dabir::test::addEngineRows(); }
    void newUserCanLogIn();
    void passwordCell_data();
    void passwordCell();
    void deletingAsksFirst_data();
    void deletingAsksFirst();
    void cellStopsAtTheColumnWidth();
    void exitWithoutAnyUser_data() { dabir::test::addEngineRows(); }
    void exitWithoutAnyUser();
    void mainWindowOpensTheList_data();
    void mainWindowOpensTheList();
    void screenshot();
};

void UsersWindowTest::rightsRules_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("before");  // insert, read, delet, all
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("after");    // as stored afterwards
    QTest::addColumn<QStringList>("enabled");  // right buttons enabled afterwards

    const QString t = QStringLiteral("true"), f = QStringLiteral("false"), T = QStringLiteral("True");
    const QStringList everything = kRightColumns;
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        // Save and exit read `all` in any letter case and grant the three others; both tick `read`. What they
        // write is lower case; a right already reading as true keeps its text.
        row("save, all true") << QStringList{f, f, f, t} << "save" << QStringList{t, t, t, t} << everything;
        row("save, all True") << QStringList{f, f, f, T} << "save" << QStringList{t, t, t, T} << everything;
        row("save, read already TRUE")
            << QStringList{t, QStringLiteral("TRUE"), f, f} << "save"
            << QStringList{t, QStringLiteral("TRUE"), f, f} << QStringList{"insert", "read"};
        row("save, rights empty") << QStringList{"", "", "", ""} << "save" << QStringList{"", t, "", ""}
                                  << QStringList{"read"};
        row("exit, all True") << QStringList{f, f, f, T} << "exit" << QStringList{t, t, t, T}
                              << QStringList{};
        row("exit, all false") << QStringList{t, f, t, f} << "exit" << QStringList{t, t, t, f}
                               << QStringList{};
        // A right button takes its right away and posts; nothing else changes.
        row("flip insert") << QStringList{t, t, t, t} << "flip insert" << QStringList{f, t, t, t}
                           << QStringList{"read", "delet", "all"};
        row("flip all") << QStringList{t, t, t, t} << "flip all" << QStringList{t, t, t, f}
                        << QStringList{"insert", "read", "delet"};
        row("flip insert, rights True") << QStringList{T, T, T, T} << "flip insert" << QStringList{f, T, T, T}
                                        << QStringList{"read", "delet", "all"};
        // "true" chosen in the grid keeps the button enabled (the row is posted only by a save).
        row("choose true in the grid") << QStringList{f, T, f, f} << "choose read true"
                                       << QStringList{f, T, f, f} << QStringList{"read"};
        row("choose true, then F2") << QStringList{f, T, f, f} << "choose read true, F2"
                                    << QStringList{f, t, f, f} << QStringList{"read"};
    }
}

void UsersWindowTest::rightsRules() {
    QFETCH(QString, engine);
    QFETCH(QStringList, before);
    QFETCH(QString, action);
    QFETCH(QStringList, after);
    QFETCH(QStringList, enabled);

    RunningProgram p(engine);
    p.seedSettings();
    addUser(
        p, QStringLiteral("دیگری"), QString(),
        {QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("true")});
    addUser(p, kUser, QString(), before);
    QVERIFY(p.start());
    UsersWindow* w = openOn(p, kUser);
    QVERIFY(w);

    if (action == QLatin1String("save")) {
        QTest::mouseClick(RunningProgram::button(w, QStringLiteral("ذخيره F2")), Qt::LeftButton);
    } else if (action == QLatin1String("exit")) {
        QTest::mouseClick(RunningProgram::button(w, QStringLiteral("خروج Esc")), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->table()->isOpen());
    } else if (action.startsWith(QLatin1String("flip "))) {
        const Right right = action.endsWith(QLatin1String("insert")) ? Right::Insert : Right::All;
        QTest::mouseClick(w->rightButton(right), Qt::LeftButton);
        QCOMPARE(w->table()->text(QStringLiteral("user name")), kUser);  // the same row stays selected
    } else {
        QWidget* editor = openCellEditor(w, QStringLiteral("read"));
        auto* box = qobject_cast<QComboBox*>(editor) ? qobject_cast<QComboBox*>(editor)
                                                     : editor->findChild<QComboBox*>();
        if (!box && editor)
            box = qobject_cast<QComboBox*>(editor->parentWidget());
        QVERIFY2(box, "the rights cell opens a drop-down");
        QCOMPARE(box->currentText(), QStringLiteral("True"));
        box->setCurrentIndex(box->findText(QStringLiteral("true")));
        enterInCell(w);
        QCOMPARE(w->table()->text(QStringLiteral("read")), QStringLiteral("true"));
        if (action.endsWith(QLatin1String("F2")))
            QTest::keyClick(w->grid(), Qt::Key_F2);
    }

    QCOMPARE(p.prompter.boxTexts(), QStringList());
    QCOMPARE(stored(p, kUser, kRightColumns), after);
    QCOMPARE(enabledRights(w), enabled);
    QCOMPARE(stored(p, QStringLiteral("دیگری"), kRightColumns),
             (QStringList{QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("false"),
                          QStringLiteral("true")}));
}

void UsersWindowTest::rightTextsInAnyLetterCase_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");  // every right of the user's row; empty is NULL
    QTest::addColumn<bool>("granted");  // the right buttons are enabled
    for (const QString& engine : dabir::test::engines()) {
        for (const auto& [text, granted] :
             {std::pair{"true", true}, std::pair{"True", true}, std::pair{"TRUE", true},
              std::pair{"false", false}, std::pair{"False", false}, std::pair{"FALSE", false},
              std::pair{"", false}}) {
            QTest::newRow(qPrintable(engine + QLatin1Char('/') +
                                     (*text ? QLatin1String(text) : QLatin1String("empty"))))
                << engine << QString::fromLatin1(text) << granted;
        }
    }
}

// The right buttons follow a right read in any letter case; the insert button takes the right away as
// "false", which the main window's insert gate reads at the user's next login: an insert right that reads as
// false in any letter case makes the gated table read-only, an empty one leaves it writable.
void UsersWindowTest::rightTextsInAnyLetterCase() {
    QFETCH(QString, engine);
    QFETCH(QString, text);
    QFETCH(bool, granted);

    RunningProgram p(engine);
    p.seedSettings();
    addUser(p, kUser, QStringLiteral("pw"), {text, text, text, text});
    QVERIFY(p.start());
    UsersWindow* w = openOn(p, kUser);
    QVERIFY(w);
    QCOMPARE(enabledRights(w), granted ? kRightColumns : QStringList{});
    if (granted) {
        QTest::mouseClick(w->rightButton(Right::Insert), Qt::LeftButton);
        QCOMPARE(enabledRights(w), (QStringList{"read", "delet", "all"}));
    }
    QCOMPARE(stored(p, kUser, kRightColumns),
             (QStringList{granted ? QStringLiteral("false") : text, text, text, text}));

    // The user logs in at the login window and opens a gated table from the main window's action list.
    auto* login = p.forms->loginWindow();
    login->show();
    login->prepareForNextUser();
    QVERIFY(QTest::qWaitForWindowActive(login));
    typeInto(login->userNameBox(), kUser);
    typeInto(login->passwordBox(), QStringLiteral("pw"));
    QTest::mouseClick(RunningProgram::button(login, QStringLiteral("Enter قبول")), Qt::LeftButton);
    QTRY_COMPARE(login->state(), dabir::app::LoginWindow::State::Hidden);
    Dataset* gated =
        p.forms->window(QStringLiteral("TForm11"))->findChild<Dataset*>(QStringLiteral("ADOTable1"));
    QVERIFY(gated);
    p.forms->mainWindow()->findChild<QAction*>(QStringLiteral("a_fosol"))->trigger();
    QCOMPARE(p.opened.last(), QStringLiteral("TForm11 modeless"));
    QCOMPARE(gated->readOnly(), !text.isEmpty());
    QCOMPARE(p.prompter.boxTexts(), QStringList());
}

void UsersWindowTest::newUserCanLogIn() {
    QFETCH(QString, engine);
    const QString password = QStringLiteral("رمز 7x");

    RunningProgram p(engine);
    p.seedSettings();
    QVERIFY(p.start());
    const int before = userCount(p);
    UsersWindow* w = openOn(p, QString());
    QVERIFY(w);

    // F5: an empty row, the focus in its user-name cell.
    QTest::keyClick(w->grid(), Qt::Key_F5);
    QCOMPARE(w->table()->state(), Dataset::State::Insert);
    QCOMPARE(QApplication::focusWidget(), w->grid());
    QCOMPARE(w->grid()->currentIndex(), w->grid()->datasetModel()->index(w->table()->recordCount(), 0));

    typeAtFocus(kUser);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // on to the password cell
    typeAtFocus(password);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);  // straight from the open cell editor
    QCOMPARE(p.prompter.boxTexts(), QStringList());
    QCOMPARE(userCount(p), before + 1);

    const QStringList row = stored(p, kUser, {QStringLiteral("password"), QStringLiteral("read")});
    QVERIFY2(dabir::security::looksLikePasswordHash(row[0]), qPrintable(row[0]));
    QVERIFY(dabir::security::verifyPassword(row[0], password));
    QCOMPARE(row[1], QStringLiteral("true"));

    // Nothing the grid gives out holds the hash, or the password.
    const QStringList shown = everythingTheGridShows(w);
    QVERIFY(!shown.contains(row[0]));
    QVERIFY(!shown.join(QLatin1Char('|')).contains(QLatin1String("argon2")));
    QVERIFY(!shown.contains(password));
    QCOMPARE(cellOf(w, QStringLiteral("password")).data().toString(), DatasetModel::kSecretMask);

    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());

    // The new user logs in at the login window.
    auto* login = p.forms->loginWindow();
    login->show();
    QVERIFY(QTest::qWaitForWindowActive(login));
    typeInto(login->userNameBox(), kUser);
    QCOMPARE(QApplication::focusWidget(), login->passwordBox());
    typeInto(login->passwordBox(), password);
    QTest::mouseClick(RunningProgram::button(login, QStringLiteral("Enter قبول")), Qt::LeftButton);
    QCOMPARE(login->state(), dabir::app::LoginWindow::State::Accepted);
    QCOMPARE(p.forms->loginWindow()->currentUserName(), kUser);
}

void UsersWindowTest::passwordCell_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("storedBefore");  // "hash:x" for the hash of x
    QTest::addColumn<QString>("shownBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");     // the error box's text, empty for none
    QTest::addColumn<QString>("verifies");  // the password the stored text then verifies; empty: unchanged

    const QString mask = DatasetModel::kSecretMask;
    const QString tooLong(51, QLatin1Char('k'));
    for (const QString& engine : dabir::test::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
        };
        row("hash replaced") << "hash:old" << mask << "new 1"
                             << ""
                             << "new 1";
        row("plain text of an older site replaced") << "old" << mask << "تازه"
                                                    << ""
                                                    << "تازه";
        row("no password yet") << ""
                               << ""
                               << "pw"
                               << ""
                               << "pw";
        // The editor starts empty: leaving it empty keeps the password.
        row("empty text keeps the hash") << "hash:old" << mask << ""
                                         << ""
                                         << "";
        row("empty text keeps a plain password") << "old" << mask << ""
                                                 << ""
                                                 << "";
        row("longer than 50") << "hash:old" << mask << tooLong
                              << "user_pas: the value of 'password' is longer than 50 characters"
                              << "";
        row("50 characters") << "hash:old" << mask << QString(50, QLatin1Char('k')) << ""
                             << QString(50, QLatin1Char('k'));
    }
}

void UsersWindowTest::passwordCell() {
    QFETCH(QString, engine);
    QFETCH(QString, storedBefore);
    QFETCH(QString, shownBefore);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QString, verifies);

    RunningProgram p(engine);
    p.seedSettings();
    const QString before = storedBefore.startsWith(QLatin1String("hash:"))
                               ? dabir::security::hashPassword(storedBefore.mid(5))
                               : storedBefore;
    addUser(p, kUser, before,
            {QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("true")});
    QVERIFY(p.start());
    UsersWindow* w = openOn(p, kUser);
    QVERIFY(w);
    QCOMPARE(cellOf(w, QStringLiteral("password")).data().toString(), shownBefore);

    QWidget* editor = openCellEditor(w, QStringLiteral("password"));
    auto* line = qobject_cast<QLineEdit*>(editor);
    QVERIFY2(line, "the password cell opens a text editor");
    QCOMPARE(line->text(), QString());
    QCOMPARE(line->echoMode(), QLineEdit::Password);
    typeInto(line, typed);
    enterInCell(w);
    QTest::keyClick(w->grid(), Qt::Key_F2);

    const QString after = stored(p, kUser, {QStringLiteral("password")}).value(0);
    if (error.isEmpty()) {
        QCOMPARE(p.prompter.boxTexts(), QStringList());
    } else {
        // The clerk reads which box and which limit; the developer's wording is the box's details.
        QCOMPARE(p.prompter.shown().value(0).details, error);
        QVERIFY2(p.prompter.boxTexts().value(0).contains(QStringLiteral("«رمز عبور»")) &&
                     p.prompter.boxTexts().value(0).contains(QStringLiteral("۵۰")),
                 qPrintable(p.prompter.boxTexts().value(0)));
        QCOMPARE(p.prompter.shown().value(0).icon, Prompter::Icon::Error);
    }
    if (verifies.isEmpty()) {
        QCOMPARE(after, before);
    } else {
        QVERIFY(dabir::security::looksLikePasswordHash(after));
        QVERIFY(dabir::security::verifyPassword(after, verifies));
    }
    QVERIFY(!everythingTheGridShows(w).contains(after) || after.isEmpty());
}

void UsersWindowTest::deletingAsksFirst_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("answer");  // None: Enter on the question
    QTest::addColumn<bool>("yes");
    for (const QString& engine : dabir::test::engines()) {
        QTest::newRow(qPrintable(engine + QStringLiteral("/yes deletes")))
            << engine << int(Prompter::Button::Yes) << true;
        QTest::newRow(qPrintable(engine + QStringLiteral("/no keeps")))
            << engine << int(Prompter::Button::No) << false;
        QTest::newRow(qPrintable(engine + QStringLiteral("/enter keeps")))
            << engine << int(Prompter::Button::None) << false;
    }
}

void UsersWindowTest::deletingAsksFirst() {
    QFETCH(QString, engine);
    QFETCH(int, answer);
    QFETCH(bool, yes);

    RunningProgram p(engine);
    p.seedSettings();
    addUser(p, kUser, QStringLiteral("x"), {});
    addUser(p, QStringLiteral("دیگری"), QStringLiteral("y"), {});
    QVERIFY(p.start());
    const int before = userCount(p);
    UsersWindow* w = openOn(p, kUser);
    QVERIFY(w);

    if (Prompter::Button(answer) != Prompter::Button::None)
        p.prompter.queueButton(Prompter::Button(answer));
    QTest::keyClick(w->grid(), Qt::Key_F7);
    // The question names the user, and Enter answers No.
    QCOMPARE(p.prompter.boxTexts(), QStringList{QStringLiteral("آيا كاربر مورد نظر حذف شود ؟\n") + kUser});
    QCOMPARE(p.prompter.shown().value(0).buttons, Prompter::Buttons::YesNo);
    QCOMPARE(p.prompter.shown().value(0).defaultButton, Prompter::Button::No);
    QCOMPARE(p.prompter.shown().value(0).icon, Prompter::Icon::Warning);
    QCOMPARE(userCount(p), yes ? before - 1 : before);
    QCOMPARE(stored(p, kUser, {QStringLiteral("password")}),
             yes ? QStringList{QStringLiteral("<no row>")} : QStringList{QStringLiteral("x")});
    QCOMPARE(stored(p, QStringLiteral("دیگری"), {QStringLiteral("password")}),
             QStringList{QStringLiteral("y")});
}

// A cell of a text column takes no more than the column holds: the post the grid's row then makes is never
// refused for its width.
void UsersWindowTest::cellStopsAtTheColumnWidth() {
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    addUser(p, kUser, QStringLiteral("x"), {});
    QVERIFY(p.start());
    UsersWindow* w = openOn(p, kUser);
    QVERIFY(w);
    const QModelIndex post = cellOf(w, QStringLiteral("Semat"));
    QVERIFY(post.isValid());
    w->grid()->setCurrentIndex(post);
    w->grid()->edit(post);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->insert(QString(80, QChar(u'س')));
    QCOMPARE(editor->text().size(), 50);
    QTest::keyClick(editor, Qt::Key_F2);
    QCOMPARE(p.prompter.boxTexts(), QStringList());
    QCOMPARE(stored(p, kUser, {QStringLiteral("Semat")}), QStringList{QString(50, QChar(u'س'))});
}

// A users table without any row: exit has nothing to tick or post, and the window closes.
void UsersWindowTest::exitWithoutAnyUser() {
    QFETCH(QString, engine);
    RunningProgram p(engine);
    p.seedSettings();
    QVERIFY(p.start());
    auto c = p.site.db().connect();
    c->execute(QStringLiteral("DELETE FROM %1").arg(c->q(QStringLiteral("user_pas"))));
    UsersWindow* w = openOn(p, QString());
    QVERIFY(w);
    QCOMPARE(enabledRights(w), QStringList());
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QCOMPARE(p.prompter.boxTexts(), QStringList());
    QVERIFY(!w->isVisible());
    QCOMPARE(userCount(p), 0);
}

// The main window's users entry: the administrator holding the built-in password gets the list with every
// user showing, whatever filter it was left with; the access code opens it as it was left.
void UsersWindowTest::mainWindowOpensTheList_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typedAtTheQuestion");
    QTest::addColumn<bool>("filterCleared");
    QTest::newRow("administrator") << dabir::test::SiteFolder::kBuiltinPassword << QString() << true;
    QTest::newRow("access code") << QStringLiteral("pw") << dabir::test::SiteFolder::kAccessCode << false;
}

void UsersWindowTest::mainWindowOpensTheList() {
    QFETCH(QString, password);
    QFETCH(QString, typedAtTheQuestion);
    QFETCH(bool, filterCleared);
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    QVERIFY(p.start(dabir::app::LoginWindow::administratorName()));
    p.forms->loginWindow()->passwordBox()->setText(password);
    auto* w = p.forms->find<UsersWindow>(QStringLiteral("TForm21"));
    QVERIFY(w);
    const QString left = QStringLiteral("[user name] = 'x'");
    w->table()->setFilter(left);
    if (!typedAtTheQuestion.isEmpty())
        p.prompter.queueInput(typedAtTheQuestion);
    p.forms->mainWindow()->usersAndPassword();
    QCOMPARE(p.opened, QStringList{QStringLiteral("TForm21 modal")});
    QCOMPARE(w->table()->filter(), filterCleared ? QString() : left);
}

void UsersWindowTest::screenshot() {
    RunningProgram p(QStringLiteral("sqlite"));
    p.seedSettings();
    addUser(
        p, QStringLiteral("مدير دبيرخانه"), dabir::security::hashPassword(QStringLiteral("x")),
        {QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("false")});
    addUser(
        p, kUser, QString(),
        {QStringLiteral("false"), QStringLiteral("True"), QStringLiteral("false"), QStringLiteral("false")});
    QVERIFY(p.start());
    UsersWindow* w = openOn(p, QStringLiteral("مدير دبيرخانه"));
    QVERIFY(w);
    const QString folder = qEnvironmentVariable("DABIR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(QStringLiteral("users-window.png")));
}

QTEST_MAIN(UsersWindowTest)
#include "tst_userswindow.moc"
