/*
 * Edits the single settings row of the masolin table through line edits that a FieldBinding ties
 * to its columns. The constructor declares the columns, builds the boxes and buttons, registers
 * the key actions and locks every box. showEvent opens the table on the session's connection
 * string and moves to the last row. startEditing swaps the edit button for the save button and
 * unlocks only the editable columns. save commits the binding, checks the counter against the
 * indicator numbers already issued for the year, and only then moves off the row. closeWindow
 * settles unsaved work, restores the locked viewing state and closes the table, so each show reads
 * the row afresh.
 */
#include "OfficialsWindow.h"

#include "data/Dataset.h"
#include "data/entry/LetterCounter.h"
#include "data/schema/Schema.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/bound/FieldBinding.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/RightAligned.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabir::reference {

namespace {

// Every box takes at most the width the window declares for its column.
constexpr int kBoxLength = 50;
// Minimum width of each box, so the two box columns of the grid line up.
constexpr int kBoxWidth = 190;

// The dataset learns every column here, but only some get a box in buildContent; for the rest (ID,
// date, t and the like) box() returns nullptr.
const QStringList& declaredColumns() {
    static const QStringList columns{
        QStringLiteral("ID"),        QStringLiteral("nam_dasgah1"), QStringLiteral("nam_dasgah2"),
        QStringLiteral("modirkol1"), QStringLiteral("modirkol2"),   QStringLiteral("masol1"),
        QStringLiteral("masol2"),    QStringLiteral("zihsab1"),     QStringLiteral("zihsab2"),
        QStringLiteral("sal"),       QStringLiteral("date"),        QStringLiteral("programing"),
        QStringLiteral("t"),         QStringLiteral("t2"),          QStringLiteral("t3"),
        QStringLiteral("t4"),        QStringLiteral("atbar"),       QStringLiteral("takhsis"),
        QStringLiteral("daryafti"),  QStringLiteral("pardakhti"),   QStringLiteral("mande"),
        QStringLiteral("tankha"),    QStringLiteral("shahrstan"),   QStringLiteral("image"),
        QStringLiteral("im"),        QStringLiteral("total"),
    };
    return columns;
}

}  // namespace

// startEditing unlocks these through box() without a null check, so each one needs a box from
// buildContent. The first entry, modirkol1, is where the focus lands when editing starts.
const QStringList& OfficialsWindow::editableColumns() {
    static const QStringList columns{
        QStringLiteral("modirkol1"), QStringLiteral("modirkol2"), QStringLiteral("zihsab1"),
        QStringLiteral("zihsab2"),   QStringLiteral("masol1"),    QStringLiteral("masol2"),
        QStringLiteral("sal"),       QStringLiteral("total"),
    };
    return columns;
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without system buttons, so the
// window closes through Esc, the close button or reject. binding_ is built on *table_, which works
// because the header declares table_ first, so it is initialised first.
OfficialsWindow::OfficialsWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      forms_(forms),
      table_(new Dataset(QStringLiteral("masolin"), this)),
      binding_(new ui::bound::FieldBinding(context, *table_, this)) {
    setObjectName(ui::names::kOfficials);
    setWindowTitle(QStringLiteral("مشخصات مسئولين"));
    setLayoutDirection(Qt::RightToLeft);
    table_->setObjectName(QStringLiteral("ADOTable1"));
    table_->setColumns(declaredColumns());
    buildContent();
    buildKeys();
    // Locking comes last so that every box buildContent made, the hidden programing box included,
    // starts read-only.
    lockBoxes();
}

// Each box is named after its column and bound to it. Its length limit of kBoxLength may be
// narrowed later, as buildContent does for sal.
QLineEdit* OfficialsWindow::addBox(const QString& column, const QString& accessibleName) {
    auto* box = new QLineEdit(this);
    box->setObjectName(column);
    box->setAccessibleName(accessibleName);
    box->setMaxLength(kBoxLength);
    ui::entry::alignRight(box);
    box->setMinimumWidth(kBoxWidth);
    binding_->bind(box, column);
    return box;
}

void OfficialsWindow::buildContent() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);

    // The organisation's two name lines, full width over the officials.
    grid->addWidget(addBox(QStringLiteral("nam_dasgah1"), QStringLiteral("نام دستگاه، سطر اول")), 0, 0, 1, 3);
    grid->addWidget(addBox(QStringLiteral("nam_dasgah2"), QStringLiteral("نام دستگاه، سطر دوم")), 1, 0, 1, 3);

    // Each official: the label, then the right box and the left box.
    struct Pair {
        QString label, right, left;
    };
    // Rows 0 and 1 hold the name lines, so these pairs fill rows 2 to 4. The right box carries the
    // label as its accessible name and is the label's buddy; the left box gets the label followed
    // by " 2".
    const Pair pairs[] = {
        {QStringLiteral("مدير كل"), QStringLiteral("modirkol1"), QStringLiteral("modirkol2")},
        {QStringLiteral("ذيحساب"), QStringLiteral("zihsab1"), QStringLiteral("zihsab2")},
        {QStringLiteral("مسئول دبيرخانه"), QStringLiteral("masol1"), QStringLiteral("masol2")},
    };
    int row = 2;
    for (const Pair& pair : pairs) {
        auto* label = new QLabel(pair.label, this);
        QLineEdit* right = addBox(pair.right, pair.label);
        QLineEdit* left = addBox(pair.left, QStringLiteral("%1 2").arg(pair.label));
        label->setBuddy(right);
        grid->addWidget(label, row, 0);
        grid->addWidget(right, row, 1);
        grid->addWidget(left, row, 2);
        ++row;
    }

    // The lambda captures row by reference, so the year and the counter continue straight after
    // the last pair. Trimming the caption drops the trailing space of the counter's caption from
    // the accessible name.
    auto addSingle = [&](const QString& caption, const QString& column) {
        auto* label = new QLabel(caption, this);
        QLineEdit* box = addBox(column, caption.trimmed());
        label->setBuddy(box);
        ui::entry::acceptPersianDigits(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    };
    addSingle(QStringLiteral("سال مالي"), QStringLiteral("sal"));
    addSingle(QStringLiteral("شمارنده : "), QStringLiteral("total"));
    // Every new letter takes the year as it stands here: it must fit the letters' own column.
    if (const schema::TableDef* letters = schema::findTable(QStringLiteral("name_varede")))
        box(QStringLiteral("sal"))->setMaxLength(letters->column(QStringLiteral("sal"))->width);

    // The programing box takes the row after the counter, spanning both box columns. It stays
    // hidden until showHiddenBox reveals it.
    programing_ = addBox(QStringLiteral("programing"), QStringLiteral("تنضيمات"));
    programing_->hide();
    grid->addWidget(programing_, row, 1, 1, 2);

    edit_ = new QPushButton(QStringLiteral("ويرايش F6"), this);
    edit_->setObjectName(QStringLiteral("EditButton"));
    save_ = new QPushButton(QStringLiteral("اصلاح F8"), this);
    save_->setObjectName(QStringLiteral("SaveButton"));
    close_ = new QPushButton(QStringLiteral("انصراف Esc"), this);
    close_->setObjectName(QStringLiteral("CloseButton"));
    // With autoDefault off on all three buttons, save_ is the only default button, so Enter never
    // triggers edit or close.
    for (QPushButton* button : {edit_, save_, close_}) button->setAutoDefault(false);
    save_->setDefault(true);  // Enter saves while the button is shown
    // editing() reads this visibility as the window's mode, so the save button must start hidden.
    save_->hide();
    connect(edit_, &QPushButton::clicked, this, context_.guard([this] { startEditing(); }));
    connect(save_, &QPushButton::clicked, this, context_.guard([this] { save(); }));
    connect(close_, &QPushButton::clicked, this, context_.guard([this] { closeWindow(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edit_);
    buttons->addWidget(save_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at its layout's size hint, in step with the fixed-size window
    // hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The keys act wherever the focus is inside the window.
void OfficialsWindow::buildKeys() {
    // Each action is added to the dialog itself and guarded like the buttons. The action is
    // returned so that a caller can give it a text, as the settings action does.
    auto add = [this](const char* name, const QKeySequence& keys, std::function<void()> effect) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, context_.guard(std::move(effect)));
        return action;
    };
    add("EditAction", QKeySequence(Qt::Key_F6), [this] { startEditing(); });
    add("SaveAction", QKeySequence(Qt::Key_F8), [this] { save(); });
    add("CloseAction", QKeySequence(Qt::Key_Escape), [this] { closeWindow(); });
    // This key is the only route in the shown code to the programing box.
    add("SettingsAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), [this] {
        showHiddenBox();
    })->setText(QStringLiteral("تنضيمات"));
}

// Walks every child line edit and asks the binding for its column, so a lookup costs a scan of the
// window's boxes. It returns nullptr when no box is bound to the column.
QLineEdit* OfficialsWindow::box(const QString& column) const {
    for (QLineEdit* line : findChildren<QLineEdit*>())
        if (binding_->columnOf(line) == column)
            return line;
    return nullptr;
}

// The mode is derived from the save button rather than kept in a flag. startEditing and
// closeWindow are the only places that flip the buttons after construction.
bool OfficialsWindow::editing() const {
    return !save_->isHidden();
}

// Covers every child QLineEdit, the programing box included.
void OfficialsWindow::lockBoxes() {
    for (QLineEdit* line : findChildren<QLineEdit*>()) line->setReadOnly(true);
}

void OfficialsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The table is reopened on each show because closeWindow closes it, and the connection string
    // may have changed in between. The programing box is hidden and relocked, so a reveal lasts
    // only until the window closes.
    context_.run([this] {
        table_->setConnectionString(context_.session().connectionString());
        table_->open();
        programing_->hide();
        programing_->setReadOnly(true);
        table_->last();
    });
}

void OfficialsWindow::startEditing() {
    edit_->hide();
    save_->show();
    for (const QString& column : editableColumns()) box(column)->setReadOnly(false);
    box(editableColumns().first())->setFocus();
}

// Leaving the row writes a pending change; the table holds the single settings row, so it stays current. A
// refused counter leaves the change pending and the boxes as typed.
void OfficialsWindow::save() {
    // The typed text must reach the row before the check, which reads sal and total from the
    // dataset and not from the boxes.
    binding_->commit();
    if (!counterKeepsIssuedNumbers())
        return;
    table_->next();
}

// The next number the counter hands out must be above every indicator number of the year being saved;
// otherwise the clerk is told the highest number issued and is put back in the counter box. Without a
// change there is nothing to save.
bool OfficialsWindow::counterKeepsIssuedNumbers() {
    // A row still in browse state was never changed, so there is nothing to check.
    if (table_->state() == Dataset::State::Browse)
        return true;
    const QString year = table_->text(QStringLiteral("sal"));
    // When the year has no issued number, highest is empty and any counter passes. If the highest
    // is 120, a next number of 121 saves, while 120 or less is refused.
    const std::optional<qint64> highest = entry::highestIndicatorNumber(*table_->connection(), year);
    const QVariant counter = table_->value(QStringLiteral("total"));
    const qint64 next = entry::nextIndicatorNumber(counter);
    if (!highest || next > *highest)
        return true;
    // A null counter, or one equal to kCounterRestartValue, picks the restart wording. Both texts
    // take the year as %1 and the highest number as %2.
    const bool restarts = counter.isNull() || counter.toDouble() == double(entry::kCounterRestartValue);
    const QString& text =
        restarts ? officialsTexts::kCounterRestartRefused : officialsTexts::kCounterBelowIssued;
    context_.prompter().warning(text.arg(year, QString::number(*highest)));
    QLineEdit* counterBox = box(QStringLiteral("total"));
    counterBox->setFocus();
    counterBox->selectAll();
    // Returning false skips the move off the row, so the dataset stays in its edit state with the
    // typed values.
    return false;
}

bool OfficialsWindow::hasUnsavedWork() const {
    // Unsaved work is either a changed row the dataset has not posted or text typed into a box
    // that the binding has not yet committed.
    return table_->isOpen() && (table_->state() != Dataset::State::Browse || binding_->hasPending());
}

bool OfficialsWindow::settleUnsavedWork() {
    if (!hasUnsavedWork())
        return true;
    // The keep callback counts as a success only if save left nothing unsaved, so a refused
    // counter keeps the clerk in the window. The drop callback cancels the dataset's change.
    return ui::askToKeepWork(
        context_.prompter(), QStringLiteral("تغییرات مشخصات مسئولین ثبت نشده است. پیش از بستن ثبت شود؟"),
        [this] {
            save();
            return !hasUnsavedWork();
        },
        [this] { table_->cancel(); });
}

// The window returns to its locked viewing state before the table closes, so the next show starts
// as the constructor left it. done(Rejected) ends the modal loop.
bool OfficialsWindow::closeWindow() {
    if (!settleUnsavedWork())
        return false;
    edit_->show();
    save_->hide();
    lockBoxes();
    programing_->hide();
    table_->close();
    done(QDialog::Rejected);
    return true;
}

// This unlocks the programing box even when the window is not in edit mode.
void OfficialsWindow::showHiddenBox() {
    programing_->show();
    programing_->setReadOnly(false);
}

// Esc and the window's close route through closeWindow under the context's error handling. If the
// clerk chooses to stay, closeWindow returns false and the dialog remains open.
void OfficialsWindow::reject() {
    context_.run([this] { closeWindow(); });
}

}  // namespace dabir::reference
