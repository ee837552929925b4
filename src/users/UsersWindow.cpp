/*
 * Builds and runs the users window: a grid over the user_pas dataset, four right buttons beside
 * it, four action buttons below it, and a pop-up menu that runs the same actions on F5, F7, F2 and
 * Esc. The dataset's open, close, scroll, state, post, delete and value signals all call
 * followRights, so the right buttons follow the current row's texts. Each action first commits the
 * grid's open cell editor, so a typed value is in the row before rights are read or the row is
 * posted. The table opens with the session's connection string each time the window is shown, and
 * exit closes it again.
 */
#include "UsersWindow.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/security/PasswordHash.h"
#include "data/security/RightTexts.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/bound/DatasetGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabir::users {

namespace {

const QString kUserName = QStringLiteral("user name");
const QString kPassword = QStringLiteral("password");

// A typed password becomes the hash that user_pas keeps; the window's own limit on its length stays.
QString sealPassword(const QString& typed) {
    // The limit applies to the typed text, before hashing: a 51-character password throws the
    // too-long error for user_pas's password column with the limit 50, and nothing is stored.
    if (typed.size() > UsersWindow::kPasswordLength)
        throw errors::valueTooLong(QStringLiteral("user_pas"), kPassword, UsersWindow::kPasswordLength);
    return security::hashPassword(typed);
}

QVector<ui::bound::GridColumn> gridColumns() {
    // The two texts the right rule writes, true first; each of the four right columns takes this
    // list, while the password column takes an empty list and sealPassword.
    const QStringList rights{security::rightText(true), security::rightText(false)};
    return {
        {kUserName, QStringLiteral("نام كاربر")},
        {kPassword, QStringLiteral("رمز عبور"), ui::bound::DisplayFormat::Plain, {}, sealPassword},
        {QStringLiteral("insert"), QStringLiteral("اضافه كند"), ui::bound::DisplayFormat::Plain, rights},
        {QStringLiteral("read"), QStringLiteral("بخواند"), ui::bound::DisplayFormat::Plain, rights},
        {QStringLiteral("delet"), QStringLiteral("حذف كند"), ui::bound::DisplayFormat::Plain, rights},
        {QStringLiteral("all"), QStringLiteral("دسترسي كامل"), ui::bound::DisplayFormat::Plain, rights},
        {QStringLiteral("Semat"), QStringLiteral("سمت")},
    };
}

QString rightCaption(Right right) {
    switch (right) {
        case Right::Insert:
            return QStringLiteral("ايجاد كند");
        case Right::Read:
            return QStringLiteral("بخواند  ");
        case Right::Delete:
            return QStringLiteral("حذف كند");
        case Right::All:
            return QStringLiteral("تمامي موارد");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

}  // namespace

void UsersWindow::showEveryRow() {
    table_->setFilter(QString());
}

UsersWindow::UsersWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      forms_(forms),
      table_(new Dataset(QStringLiteral("user_pas"), this)) {
    setObjectName(ui::names::kUsers);
    setWindowTitle(QStringLiteral("سطح دستيابي كاربران"));
    setLayoutDirection(Qt::RightToLeft);

    table_->setObjectName(QStringLiteral("ADOTable1"));
    table_->setColumns({kUserName, kPassword, QStringLiteral("delet"), QStringLiteral("insert"),
                        QStringLiteral("read"), QStringLiteral("all"), QStringLiteral("shahrstan"),
                        QStringLiteral("tabe"), QStringLiteral("Semat"), QStringLiteral("image"),
                        QStringLiteral("color")});
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll,
                        &Dataset::stateChanged, &Dataset::afterPost, &Dataset::afterDelete})
        connect(table_, signal, this, &UsersWindow::followRights);
    // A value written into the row, as flipRight does before its post, also updates the buttons.
    connect(table_, &Dataset::valueChanged, this, &UsersWindow::followRights);

    buildContent();
    buildMenu();
    // Runs once at construction, while the table is still closed, so all four right buttons start
    // disabled.
    followRights();
}

// A window destroyed while shown may still write an open cell editor into the row: the buttons are gone by
// then.
UsersWindow::~UsersWindow() {
    table_->disconnect(this);
}

QPushButton* UsersWindow::addButton(const QString& caption, const char* objectName) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    return button;
}

void UsersWindow::buildContent() {
    heading_ = new QLabel(QStringLiteral("تغيير و ايجاد سطح دسترسي كاربران ؟"), this);
    heading_->setObjectName(QStringLiteral("Heading"));
    heading_->setAlignment(Qt::AlignCenter);
    QFont font = heading_->font();
    // The heading is 3 points larger than the default font and bold.
    font.setPointSize(font.pointSize() + 3);
    font.setBold(true);
    heading_->setFont(font);

    grid_ = new ui::bound::DatasetGrid(context_, *table_, gridColumns(), this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(windowTitle());
    grid_->setEditable(true);

    auto* rights = new QVBoxLayout;
    // Object names in kRights order; index i names, stores and later finds the button for
    // kRights[i].
    const char* names[] = {"InsertRightButton", "ReadRightButton", "DeleteRightButton", "AllRightsButton"};
    for (std::size_t i = 0; i < kRights.size(); ++i) {
        const Right right = kRights[i];
        QPushButton* button = addButton(rightCaption(right), names[i]);
        // The right is captured by value, so each button flips its own right, and the click runs
        // under the context's error guard.
        connect(button, &QPushButton::clicked, this, context_.guard([this, right] { flip(right); }));
        rights->addWidget(button);
        rightButtons_[i] = button;
    }
    rights->addStretch();

    auto* middle = new QHBoxLayout;
    // Stretch 1 gives the grid all spare width, and the button column keeps its natural size.
    middle->addWidget(grid_, 1);
    middle->addLayout(rights);

    auto* actions = new QHBoxLayout;
    QPushButton* create = addButton(QStringLiteral("كاربر جديد F5"), "NewUserButton");
    QPushButton* remove = addButton(QStringLiteral("حذف كاربر F7"), "DeleteUserButton");
    QPushButton* store = addButton(QStringLiteral("ذخيره F2"), "SaveButton");
    QPushButton* leave = addButton(QStringLiteral("خروج Esc"), "ExitButton");
    connect(create, &QPushButton::clicked, this, context_.guard([this] { newUser(); }));
    connect(remove, &QPushButton::clicked, this, context_.guard([this] { deleteUser(); }));
    connect(store, &QPushButton::clicked, this, context_.guard([this] { save(); }));
    connect(leave, &QPushButton::clicked, this, context_.guard([this] { exit(); }));
    for (QPushButton* button : {create, remove, store, leave}) actions->addWidget(button);
    actions->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(middle, 1);
    layout->addLayout(actions);
    resize(820, 460);
}

void UsersWindow::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action is also added to the window itself with WidgetWithChildrenShortcut, so its key
    // works while focus is anywhere inside the window, not only while the menu is open.
    auto add = [this](const QString& caption, Qt::Key key, std::function<void()> effect) {
        QAction* action = menu_->addAction(caption);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, context_.guard(std::move(effect)));
    };
    add(QStringLiteral("كاربر جديد"), Qt::Key_F5, [this] { newUser(); });
    add(QStringLiteral("حذف كاربر"), Qt::Key_F7, [this] { deleteUser(); });
    add(QStringLiteral("ذخيره"), Qt::Key_F2, [this] { save(); });
    add(QStringLiteral("خروج"), Qt::Key_Escape, [this] { exit(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is in window coordinates; popup needs screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
}

// Looks up the button at the right's index in kRights; nullptr only for a value outside it.
QPushButton* UsersWindow::rightButton(Right right) const {
    for (std::size_t i = 0; i < kRights.size(); ++i)
        if (kRights[i] == right)
            return rightButtons_[i];
    return nullptr;
}

void UsersWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The connection string is read again at each showing, so the table opens with the current
    // session's connection.
    context_.run([this] {
        table_->setConnectionString(context_.session().connectionString());
        table_->open();
    });
    // Opening resets the grid's columns to the default width.
    const int widths[] = {150, 100, 80, 80, 80, 90, 120};
    grid_->horizontalHeader()->setMinimumSectionSize(40);
    for (int i = 0; i < grid_->datasetModel()->columnCount(); ++i)
        grid_->horizontalHeader()->resizeSection(i, widths[i]);
    grid_->setFocus();
}

// The window has no frame buttons; only the exit action closes it.
void UsersWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

// Each right button is enabled exactly while the selected row's right reads as "true" (in any letter case);
// all are disabled while the table is closed.
void UsersWindow::followRights() {
    for (std::size_t i = 0; i < kRights.size(); ++i)
        rightButtons_[i]->setEnabled(table_->isOpen() && granted(*table_, kRights[i]));
}

void UsersWindow::newUser() {
    // Commits the open cell editor so the row holds the typed text before a new row is appended.
    grid_->commitEdit();
    table_->append();
    grid_->setFocus();
    grid_->setCurrentIndex(grid_->datasetModel()->index(table_->recordCount(), 0));
}

void UsersWindow::deleteUser() {
    grid_->commitEdit();
    // The question carries the selected user's name on a second line; when the answer is no,
    // nothing is removed.
    if (!context_.prompter().confirmDelete(QStringLiteral("آيا كاربر مورد نظر حذف شود ؟") +
                                           QLatin1Char('\n') + table_->text(QStringLiteral("user name"))))
        return;
    table_->remove();
}

void UsersWindow::save() {
    grid_->commitEdit();
    // Saving applies two rules before the post. For example, a row with all "true" and read
    // "false" ends with delet, insert and read all "true"; a row without all still gets read
    // ticked.
    if (granted(*table_, Right::All))
        grantTheOthers(*table_);
    tickRight(*table_, Right::Read);
    table_->post();
}

void UsersWindow::exit() {
    grid_->commitEdit();
    // A table without any row has nothing to save: the window just closes.
    if (table_->isOpen() && !table_->isEmpty()) {
        if (granted(*table_, Right::All))
            grantTheOthers(*table_);
        tickRight(*table_, Right::Read);
        // Exit applies the same rules as save to the current row before posting.
        table_->post();
    }
    // hide() is used instead of close(), since closeEvent ignores every close request.
    table_->close();
    hide();
}

void UsersWindow::flip(Right right) {
    grid_->commitEdit();
    // Writes and posts at once, and afterPost then updates the buttons. Because a right button is
    // enabled only while its right reads true, a click on it sets that right to "false".
    flipRight(*table_, right);
    table_->post();
}

}  // namespace dabir::users
