#include "LetterWindow.h"

#include "HistoryTexts.h"
#include "LetterHistoryWindow.h"

#include "LetterImagesWindow.h"
#include "PageReading.h"
#include "PageReadingTexts.h"
#include "PageTextWindow.h"

#include "LetterFormPanels.h"
#include "LetterTexts.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/ErrorTexts.h"
#include "data/entry/DateRules.h"
#include "data/entry/LetterCounter.h"
#include "data/entry/LetterDeletion.h"
#include "data/entry/RegistrationStamp.h"
#include "data/entry/StoredLetter.h"
#include "data/site/DateSettings.h"
#include "data/site/LetterSettings.h"
#include "platform/SolarDate.h"
#include "reference/ReferencePicker.h"
#include "reference/TitleFit.h"
#include "reports/layout/DataSource.h"
#include "reports/templates/Templates.h"
#include "ui/AppContext.h"
#include "ui/Forms.h"
#include "ui/WindowNames.h"
#include "ui/WindowShow.h"
#include "ui/bound/FieldBinding.h"
#include "ui/entry/DateField.h"
#include "ui/entry/DigitInput.h"
#include "ui/entry/KeyTable.h"
#include "ui/entry/RightAligned.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

#include <optional>

namespace dabir::letters {

namespace {

using F = LetterField;

const QString kId = QStringLiteral("ID");

struct FieldColumn {
    F field;
    const char* column;
};

// The column of `name_varede` behind each box.
constexpr FieldColumn kColumns[] = {
    {F::Indicator, "shomare_andikator"},
    {F::RegistrationDate, "date_sabt"},
    {F::RegistrationTime, "time_sabt"},
    {F::Number, "shomare_name"},
    {F::Date, "tarikh_name"},
    {F::Year, "sal"},
    {F::Reference, "atf_sadere"},
    {F::Attachment, "peyvast"},
    {F::SenderCode, "cod_vahed"},
    {F::SenderTitle, "onvan_vahed"},
    {F::ReceiverCode, "cod_girande"},
    {F::ReceiverTitle, "onvan_girande"},
    {F::Subject, "mozoe"},
    {F::Amount, "mablagh"},
    {F::Name, "shohrat_nam"},
    {F::Contract, "gharardad"},
    {F::GroupCode, "cod_goroh"},
    {F::GroupTitle, "onvan_goroh"},
};

QString columnOf(F field) {
    for (const FieldColumn& c : kColumns)
        if (c.field == field)
            return QString::fromLatin1(c.column);
    return {};
}

// The boxes the highlight repaints: from the letter number to the subject group.
bool highlighted(F field, bool yearToo) {
    switch (field) {
        case F::Indicator:
        case F::RegistrationDate:
        case F::RegistrationTime:
            return false;
        case F::Year:
            return yearToo;
        default:
            return true;
    }
}

// A row's label without its colon and spaces: "فرستنده :" reads "فرستنده".
QString labelWords(const QString& label) {
    QString words = label;
    words.remove(QLatin1Char(':'));
    return words.simplified();
}

const QString kHighlight = QStringLiteral("background-color: #ccffcc; color: black;");
const QString kPlain = QStringLiteral("background-color: white; color: black;");
const QString kNegative = QStringLiteral("background-color: white; color: red;");

}  // namespace

LetterWindow::LetterWindow(ui::AppContext& context, ui::Forms& forms, const LetterKind& kind, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      forms_(forms),
      kind_(kind),
      letters_(new Dataset(QStringLiteral("name_varede"), this)),
      units_(new Dataset(QStringLiteral("list_vahed"), this)),
      groups_(new Dataset(QStringLiteral("goroh_havale"), this)),
      settings_(new Dataset(QStringLiteral("masolin"), this)),
      connection_(context.session(), {settings_, groups_, units_, letters_}) {
    setObjectName(kind_.objectName);
    setWindowTitle(kind_.heading);
    setLayoutDirection(Qt::RightToLeft);
    letters_->setObjectName(QStringLiteral("ADOTable1"));
    units_->setObjectName(QStringLiteral("ADOTable2"));
    groups_->setObjectName(QStringLiteral("ADOTable3"));
    settings_->setObjectName(QStringLiteral("ADOTable4"));
    buildContent();
    bindFields();
    declareKeys();
    connect(qApp, &QApplication::focusChanged, this, [this] { highlight(); });
    connect(letters_, &Dataset::valueChanged, this, [this](const QString& column) {
        if (column.compare(QLatin1String("mablagh"), Qt::CaseInsensitive) == 0)
            highlight();
    });
    setMode(Mode::Browse);
}

// The focus watch goes first: the boxes are deleted before QObject would drop it, and a focus change while
// they go (the window closing under the focus) must not reach them.
LetterWindow::~LetterWindow() {
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

QWidget* LetterWindow::makeField(F f) {
    QWidget* box = nullptr;
    if (f == F::Year) {
        year_ = new QComboBox(this);
        year_->setEditable(true);
        ui::entry::acceptPersianDigits(year_);
        box = year_;
    } else {
        auto* line = new QLineEdit(this);
        // Every box reads from the right, numbers and dates too, as the rest of the form does.
        ui::entry::alignRight(line);
        switch (f) {
            case F::Indicator:
            case F::SenderCode:
            case F::ReceiverCode:
            case F::GroupCode:
                // Numbers of the letter's decimal(18,0) columns: never more digits than they hold.
                line->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), line));
                ui::entry::acceptPersianDigits(line);
                break;
            case F::Amount:
                line->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("-?[0-9]{0,18}")), line));
                ui::entry::acceptPersianDigits(line);
                break;
            case F::Number:
            case F::Contract:
                ui::entry::acceptPersianDigits(line);
                break;
            default:
                break;
        }
        box = line;
    }
    box->setObjectName(columnOf(f));
    fields_.insert(f, box);
    return box;
}

void LetterWindow::buildContent() {
    auto* outer = new QHBoxLayout(this);
    auto* form = new QGridLayout;
    form->setColumnStretch(2, 1);
    int row = 0;
    for (const LetterRow& r : kind_.rows) {
        auto* label = new QLabel(r.label, this);
        form->addWidget(label, row, 0);
        if (r.fields.size() == 1) {
            QWidget* box = makeField(r.fields.front());
            label->setBuddy(box);
            box->setAccessibleName(labelWords(r.label));
            box->setMinimumWidth(320);
            form->addWidget(box, row, 1, 1, 2);
        } else {
            QWidget* code = makeField(r.fields[0]);
            QWidget* title = makeField(r.fields[1]);
            label->setBuddy(code);
            // Two boxes behind one label: a screen reader tells the code from the title.
            const QString what = labelWords(r.label);
            code->setAccessibleName(texts::kCodeOf.arg(what));
            title->setAccessibleName(texts::kTitleOf.arg(what));
            code->setMaximumWidth(90);
            title->setMinimumWidth(220);
            form->addWidget(code, row, 1);
            form->addWidget(title, row, 2);
        }
        if (r.picker) {
            auto* f1 = new QPushButton(texts::kPickerButton, this);
            f1->setMaximumWidth(40);
            f1->setAccessibleName(texts::kPickerOf.arg(labelWords(r.label)));
            pickerButtons_.insert(r.fields.front(), f1);
            editOnly_ << f1;
            form->addWidget(f1, row, 3);
        }
        ++row;
    }

    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("Label_position"));
    form->addWidget(position_, row, 0, 1, 2);
    // Beside the position, so that the window keeps its height; a longer text is cut and given whole as the
    // label's tip.
    readingStatus_ = new QLabel(this);
    readingStatus_->setObjectName(QStringLiteral("Label_reading"));
    readingStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    readingStatus_->hide();
    form->addWidget(readingStatus_, row, 2, 1, 2);

    auto* left = new QVBoxLayout;
    auto* heading = new QLabel(kind_.heading, this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 4);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    left->addWidget(heading);
    left->addLayout(form);
    left->addStretch();
    outer->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    auto add = [&](const QString& caption, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, context_.guard(handler));
        buttons->addWidget(b);
        return b;
    };
    browseOnly_ << add(texts::kNewLetter, [this] { newLetter(); });
    editOnly_ << add(texts::kSave, [this] { save(); });
    browseOnly_ << add(texts::kEdit, [this] { enterEditMode(); });
    add(texts::kDelete, [this] { deleteLetter(); });
    browseOnly_ << add(texts::kNext, [this] { move(&Dataset::next, false); });
    browseOnly_ << add(texts::kPrior, [this] { move(&Dataset::prior, false); });
    add(texts::kFirst, [this] { move(&Dataset::first, true); });
    add(texts::kLast, [this] { move(&Dataset::last, true); });
    add(texts::kSearch, [this] { openSearch(); });
    QPushButton* history = add(history_texts::kHistoryButton, [this] { showHistory(); });
    history->setObjectName(QStringLiteral("HistoryButton"));
    browseOnly_ << history;
    auto* historyKey = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(historyKey, &QShortcut::activated, this, context_.guard([this] {
        if (mode_ == Mode::Browse)
            showHistory();
    }));
    add(texts::kConvert, [this] { convert(); });
    add(kind_.imagesCaption, [this] { openImages(); });
    QPushButton* pageText = add(reading_texts::kPageTextButton, [this] { showPageText(); });
    pageText->setObjectName(QStringLiteral("PageTextButton"));
    browseOnly_ << pageText;
    if (kind_.hasLetterForms) {
        panels_ = new LetterFormPanels(context_, *letters_, this);
        panels_->setPrinter([this](int form) { printLetterForm(form); });
        panels_->setCheck([this] { return datesPass(); });
        QPushButton* issue = add(texts::kIssueLetter, [] {});
        connect(issue, &QPushButton::clicked, this, [this] { panels_->popUpMenu(QCursor::pos()); });
        // A panel beside the form widens the window rather than squeezing the letter's boxes.
        connect(panels_, &LetterFormPanels::panelShown, this, [this] {
            if (width() < sizeHint().width())
                resize(sizeHint().width(), height());
        });
        outer->addWidget(panels_, 0, Qt::AlignTop);  // beside the letter's own boxes
    }
    buttons->addStretch();
    add(texts::kExit, [this] { closeWindow(); });
    outer->addLayout(buttons);

    connect(pickerButtons_.value(F::SenderCode), &QPushButton::clicked, this,
            context_.guard([this] { runAction(LetterAction::PickSender); }));
    connect(pickerButtons_.value(F::ReceiverCode), &QPushButton::clicked, this,
            context_.guard([this] { runAction(LetterAction::PickReceiver); }));
    connect(pickerButtons_.value(F::Name), &QPushButton::clicked, this,
            context_.guard([this] { runAction(LetterAction::PickName); }));
    connect(pickerButtons_.value(F::GroupCode), &QPushButton::clicked, this, context_.guard([this] {
        pick(ui::names::kSubjectPicker, QStringLiteral("cod_goroh"), QStringLiteral("onvan_goroh"),
             F::GroupCode);
    }));

    if (kind_.lookupMenus) {
        for (auto [f, action] : {std::pair{F::ReceiverCode, LetterAction::LookUpReceiver},
                                 std::pair{F::GroupCode, LetterAction::LookUpGroup}}) {
            QWidget* box = fields_.value(f);
            box->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(box, &QWidget::customContextMenuRequested, this,
                    [this, box, action = action](const QPoint& at) {
                        QMenu menu(box);
                        QAction* ok = menu.addAction(texts::kLookupMenuItem);
                        if (menu.exec(box->mapToGlobal(at)) == ok)
                            context_.run([&] { runAction(action); });
                    });
        }
    }
    resize(760, 620);
}

QLineEdit* LetterWindow::lineField(F f) const {
    return qobject_cast<QLineEdit*>(fields_.value(f));
}

QPushButton* LetterWindow::button(const QString& caption) const {
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void LetterWindow::bindFields() {
    binding_ = new ui::bound::FieldBinding(context_, *letters_, this);
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString column = columnOf(it.key());
        if (auto* line = qobject_cast<QLineEdit*>(it.value())) {
            const auto format = it.key() == F::Amount             ? ui::bound::DisplayFormat::Amount
                                : it.key() == F::RegistrationTime ? ui::bound::DisplayFormat::TimeOfDay
                                                                  : ui::bound::DisplayFormat::Plain;
            binding_->bind(line, column, format);
        } else if (auto* combo = qobject_cast<QComboBox*>(it.value())) {
            binding_->bind(combo, column);
        }
    }
}

void LetterWindow::declareKeys() {
    dateField_ =
        new ui::entry::DateField(context_, lineField(F::Date), fields_.value(kind_.afterDate), QString());
    keys_ = new ui::entry::KeyTable(context_, this, {});
    auto target = [this](const LetterKey& key) -> ui::entry::KeyTarget {
        switch (key.action) {
            case LetterAction::None:
                return {};
            case LetterAction::Move:
                return fields_.value(key.field);
            default: {
                const LetterAction action = key.action;
                return [this, action] { runAction(action); };
            }
        }
    };
    for (const LetterKeyRow& row : kind_.keys)
        keys_->add(
            {fields_.value(row.field), target(row.enter), target(row.up), target(row.down), target(row.f1)});
}

void LetterWindow::runAction(LetterAction action) {
    switch (action) {
        case LetterAction::None:
        case LetterAction::Move:
            break;
        case LetterAction::CheckNumber:
            checkNumber();
            break;
        case LetterAction::EnterDate:
            dateField_->enter();
            break;
        case LetterAction::LookUpSender:
            lookUpSender();
            break;
        case LetterAction::LookUpReceiver:
            lookUpReceiver();
            break;
        case LetterAction::LookUpGroup:
            lookUpGroup();
            break;
        case LetterAction::PickSender:
            pick(ui::names::kUnitsPicker, QStringLiteral("cod_vahed"), QStringLiteral("onvan_vahed"),
                 F::SenderCode);
            break;
        case LetterAction::PickReceiver:
            pick(ui::names::kUnitsPicker, QStringLiteral("cod_girande"), QStringLiteral("onvan_girande"),
                 F::ReceiverCode);
            break;
        case LetterAction::PickName:
            pick(ui::names::kCompaniesPicker, QString(), QStringLiteral("shohrat_nam"), F::Name);
            break;
        case LetterAction::PickGroup:
            pick(ui::names::kSubjectPicker, QStringLiteral("cod_goroh"), QStringLiteral("onvan_goroh"),
                 F::GroupCode, kind_.groupPickerRefocuses);
            break;
        case LetterAction::PickContract:
            pickContract();
            break;
    }
}

// --- modes and display
// --------------------------------------------------------------------------------------

void LetterWindow::setMode(Mode mode) {
    mode_ = mode;
    const bool editing = mode == Mode::Edit;
    for (QWidget* box : std::as_const(fields_)) box->setEnabled(editing);
    for (QPushButton* b : std::as_const(browseOnly_)) b->setEnabled(!editing);
    for (QPushButton* b : std::as_const(editOnly_)) b->setEnabled(editing);
    highlight();
}

void LetterWindow::enterEditMode() {
    setMode(Mode::Edit);
}

void LetterWindow::highlight() {
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        QWidget* box = it.value();
        if (mode_ != Mode::Edit || !highlighted(it.key(), kind_.yearHighlighted)) {
            if (!box->styleSheet().isEmpty())
                box->setStyleSheet(QString());
            continue;
        }
        QString style = kPlain;
        if (box->hasFocus())
            style = kHighlight;
        else if (it.key() == F::Amount && letters_->isOpen() &&
                 letters_->value(QStringLiteral("mablagh")).toDouble() < 0)
            style = kNegative;
        if (box->styleSheet() != style)
            box->setStyleSheet(style);
    }
}

QString LetterWindow::positionText() const {
    return position_->text();
}

void LetterWindow::refreshPosition() {
    const int count = letters_->isOpen() ? letters_->recordCount() : 0;
    const int at =
        letters_->isOpen() && letters_->state() != Dataset::State::Insert ? letters_->recNo() : count + 1;
    position_->setText(texts::kPosition + QString::number(at) + QLatin1Char(' ') + texts::kPositionOf +
                       QString::number(count));
}

void LetterWindow::focusField(F f) {
    if (QWidget* box = fields_.value(f))
        box->setFocus(Qt::OtherFocusReason);
}

// --- showing and closing
// ------------------------------------------------------------------------------------

void LetterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        context_.run([this] { showSteps(); });
}

void LetterWindow::showSteps() {
    followPageReading();
    connection_.close();
    // Choices are refilled while the letters are closed, so that refilling writes nothing into a letter.
    if (panels_) {
        panels_->hideAll();
        panels_->offerBankBranches(site::readBankBranches());
    }
    connection_.connect();
    settings_->open();
    // The ceiling of the letter date and the year list follow the clock, whatever the site's settings say.
    const site::DateSettings dates = site::readDateSettings();
    dateField_->setHighestYear(kind_.highestYear(dates));
    const QStringList years = entry::offeredLetterYears(
        dates.letterYears, settings_->text(QStringLiteral("sal")), platform::solarYear(context_.clock()));
    QStringList offered;
    for (int i = 0; i < year_->count(); ++i) offered << year_->itemText(i);
    if (offered != years) {
        year_->clear();
        year_->addItems(years);
    }
    // The kind's filter is set before the letters open, so that a large register is counted once, filtered.
    letters_->setFilter(kind_.filter);
    letters_->setFiltered(true);
    {
        // The boxes show the last letter, without reading the first on the way.
        const ui::bound::FieldBinding::Hold hold(*binding_);
        letters_->open();
        letters_->last();
    }
    refreshPosition();
    setMode(Mode::Browse);
}

bool LetterWindow::closeWindow() {
    if (!settleUnsavedWork())
        return false;
    if (letters_->isOpen())
        letters_->cancel();
    connection_.close();
    setMode(Mode::Browse);
    hide();
    return true;
}

void LetterWindow::closeEvent(QCloseEvent* event) {
    // The window has no close box; a close from elsewhere runs the same steps as its exit button, and a
    // clerk who stays with an unsaved letter keeps the window.
    bool closed = false;
    context_.run([&] { closed = closeWindow(); });
    if (closed)
        event->accept();
    else
        event->ignore();
}

// --- unsaved letters
// ----------------------------------------------------------------------------------------

bool LetterWindow::hasUnsavedWork() const {
    if (!letters_->isOpen())
        return false;
    const Dataset::State state = letters_->state();
    return state == Dataset::State::Insert || state == Dataset::State::Edit || binding_->hasPending();
}

bool LetterWindow::settleUnsavedWork() {
    if (!hasUnsavedWork())
        return true;
    const QString question =
        texts::aboutLetter(texts::kUnsavedQuestion, letters_->text(QStringLiteral("shomare_andikator")),
                           letters_->text(QStringLiteral("sal")));
    return ui::askToKeepWork(
        context_.prompter(), question, [this] { return save(); },
        [this] {
            const ui::bound::FieldBinding::Hold hold(*binding_);
            letters_->cancel();
        });
}

// --- a new letter and saving
// --------------------------------------------------------------------------------

void LetterWindow::newLetter() {
    if (!settleUnsavedWork())
        return;
    insertFailed_ = false;
    std::optional<ui::bound::FieldBinding::Hold> hold(std::in_place, *binding_);
    // The counter moves on the server in one statement; the settings row is read after it, so that it shows
    // the number just handed out and the working year as it stands now. A database that fails on the way (the
    // counter refused, the server gone before or after the number was handed out) leaves no letter begun: the
    // window goes back to browsing its kind's letters and shows the error. A number handed out to no letter
    // stays a gap, as a letter begun and dropped leaves one.
    try {
        setMode(Mode::Edit);
        if (!settings_->isOpen() || settings_->isEmpty()) {
            settings_->close();
            settings_->open();  // a settings row made since the window opened
        }
        letters_->cancel();
        letters_->setFiltered(false);
        letters_->setFilter(QString());
        letters_->append();
        const qint64 number = entry::allocateIndicatorNumber(
            connection_.connection(), settings_->isEmpty() ? QVariant() : settings_->value(kId));
        settings_->refresh();
        letters_->setValue(QStringLiteral("noe_name"), kind_.noeName);
        letters_->setValue(QStringLiteral("sal"), settings_->value(QStringLiteral("sal")));
        letters_->setValue(QStringLiteral("shomare_andikator"), number);
    } catch (...) {
        backToBrowsing();
        throw;
    }
    const QString workDate = context_.session().workDate();
    const QString user = context_.session().userName();
    entry::stampRegistration(*letters_, user, workDate, context_.clock().now());
    letters_->setValue(QStringLiteral("tarikh_name"), workDate);
    letters_->setValue(QStringLiteral("noe_name"), kind_.noeName);
    hold.reset();
    focusField(F::Number);
}

void LetterWindow::backToBrowsing() {
    letters_->cancel();
    setMode(Mode::Browse);
    // Reading the kind's letters again may fail as well (the server that failed the first step is gone): the
    // window browses all the same, the clerk sees the first error, and the next action reads again.
    try {
        letters_->setFilter(kind_.filter);
        letters_->setFiltered(true);
        letters_->last();
    } catch (const DataError&) {
    }
    refreshPosition();
}

bool LetterWindow::save() {
    binding_->commit();
    if (kind_.numberRequired && letters_->text(QStringLiteral("shomare_name")).isEmpty()) {
        context_.prompter().show({platform::Prompter::Icon::Warning,
                                  {},
                                  texts::kEnterLetterNumber,
                                  platform::Prompter::Buttons::Ok});
        focusField(F::Number);
        return false;
    }
    if (letters_->text(QStringLiteral("shomare_andikator")).isEmpty()) {
        context_.prompter().show(
            {platform::Prompter::Icon::Warning, {}, texts::kEnterIndicator, platform::Prompter::Buttons::Ok});
        return false;
    }
    if (!datesPass())
        return false;
    if (letters_->value(QStringLiteral("noe_name")).toInt() != kind_.noeName) {
        if (letters_->state() == Dataset::State::Browse)
            letters_->edit();
        letters_->setValue(QStringLiteral("noe_name"), kind_.noeName);
    }
    {
        const ui::bound::FieldBinding::Hold hold(*binding_);
        // A save that failed while the letter was being inserted may have stored it all the same (the server
        // went away before it answered): the stored letter is taken up before the letter is inserted again.
        if (insertFailed_ && letters_->state() == Dataset::State::Insert)
            takeUpStoredLetter();
        const bool inserting = letters_->state() == Dataset::State::Insert;
        try {
            letters_->post();
        } catch (...) {
            insertFailed_ = inserting;
            throw;
        }
        insertFailed_ = false;
        // The kind's letters read again, standing on the one saved.
        letters_->filterStandingOn(kind_.filter, letters_->value(kId));
    }
    if (QWidget* notice = forms_.window(ui::names::kSavingNotice))
        notice->show();
    setMode(Mode::Browse);
    refreshPosition();
    return true;
}

// A letter date typed without Enter is judged as Enter would judge it before the letter is stored: the same
// messages in the same order, the field emptied and focused when it fails. A letter with nothing pending
// writes no date and is not judged.
bool LetterWindow::datesPass() {
    if (!letters_->isOpen() || letters_->state() == Dataset::State::Browse)
        return true;
    return dateField_->check();
}

// The pending letter gives way to the stored one, which then takes whatever was typed since as an edit.
void LetterWindow::takeUpStoredLetter() {
    const std::optional<QVariant> stored = entry::storedLetterKey(connection_.connection(), *letters_);
    if (!stored)
        return;
    QList<QPair<QString, QVariant>> typed;
    for (const QString& column : letters_->columnNames())
        if (column.compare(kId, Qt::CaseInsensitive) != 0)
            typed.append({column, letters_->value(column)});
    letters_->cancel();
    letters_->refresh();
    if (!letters_->locate(kId, *stored))
        throw errors::letterUnreadable(
            QStringLiteral("name_varede: the letter %1 is stored but cannot be read")
                .arg(stored->toString()));
    letters_->edit();
    for (const auto& [column, value] : typed) letters_->setValue(column, value);
}

// --- per-field keys
// -----------------------------------------------------------------------------------------

void LetterWindow::checkNumber() {
    if (lineField(F::Number)->text().isEmpty()) {
        context_.prompter().show({platform::Prompter::Icon::Warning,
                                  {},
                                  texts::kEnterLetterNumber,
                                  platform::Prompter::Buttons::Ok});
        focusField(F::Number);
        return;
    }
    focusField(F::Date);
}

void LetterWindow::setLetterValue(const QString& column, const QVariant& value) {
    if (letters_->state() == Dataset::State::Browse)
        letters_->edit();
    letters_->setValue(column, value);
}

// The found entry's title into the letter. A title longer than the letter's column is refused with a
// message, and the code typed goes back to what the letter holds stored, so that no code stands beside
// another entry's title.
bool LetterWindow::takeTitle(const QString& codeColumn, const QString& titleColumn, const QVariant& title) {
    if (reference::titleFits(context_.prompter(), *letters_, titleColumn, title.toString())) {
        setLetterValue(titleColumn, title);
        return true;
    }
    setLetterValue(codeColumn, letters_->storedValue(codeColumn));
    return false;
}

// The units and subject groups are read at the first code looked up, not when the window opens.
bool LetterWindow::locateCode(Dataset& list, const QString& codeColumn) {
    const QVariant code = letters_->value(codeColumn);
    if (letters_->isNull(codeColumn))
        return false;
    if (!list.isOpen())
        list.open();
    return list.locate(QStringLiteral("cod"), code);
}

void LetterWindow::notFound(platform::Prompter::Buttons buttons, platform::Prompter::Icon icon) {
    context_.prompter().show({icon, {}, texts::kNoSuchRecord, buttons});
}

void LetterWindow::lookUpSender() {
    focusField(F::Subject);
    binding_->commit();
    if (locateCode(*units_, QStringLiteral("cod_vahed"))) {
        if (takeTitle(QStringLiteral("cod_vahed"), QStringLiteral("onvan_vahed"),
                      units_->value(QStringLiteral("onvan"))))
            focusField(F::ReceiverCode);
        else
            focusField(F::SenderCode);
        return;
    }
    notFound(platform::Prompter::Buttons::NoButtons, platform::Prompter::Icon::Warning);
    setLetterValue(QStringLiteral("cod_vahed"), QVariant());
    setLetterValue(QStringLiteral("onvan_vahed"), QVariant());
    focusField(F::SenderCode);
}

void LetterWindow::lookUpReceiver() {
    focusField(kind_.receiverLookupFirstFocus);
    binding_->commit();
    if (locateCode(*units_, QStringLiteral("cod_girande"))) {
        if (takeTitle(QStringLiteral("cod_girande"), QStringLiteral("onvan_girande"),
                      units_->value(QStringLiteral("onvan"))))
            focusField(F::Subject);
        else
            focusField(F::ReceiverCode);
        return;
    }
    notFound(platform::Prompter::Buttons::NoButtons, platform::Prompter::Icon::Warning);
    setLetterValue(QStringLiteral("cod_girande"), QVariant());
    setLetterValue(QStringLiteral("onvan_girande"), QVariant());
    focusField(F::ReceiverCode);
}

void LetterWindow::lookUpGroup() {
    focusField(F::Name);
    binding_->commit();
    if (locateCode(*groups_, QStringLiteral("cod_goroh"))) {
        if (takeTitle(QStringLiteral("cod_goroh"), QStringLiteral("onvan_goroh"),
                      groups_->value(QStringLiteral("onvan"))))
            save();
        else
            focusField(F::GroupCode);
        return;
    }
    notFound(platform::Prompter::Buttons::Ok, kind_.groupNotFoundIcon);
    setLetterValue(QStringLiteral("cod_goroh"), QVariant());
    setLetterValue(QStringLiteral("onvan_goroh"), QVariant());
    focusField(F::GroupCode);
}

void LetterWindow::pick(const QString& pickerName, const QString& codeColumn, const QString& titleColumn,
                        LetterField focusAfter, bool refocus) {
    auto* picker = forms_.find<reference::ReferencePicker>(pickerName);
    if (!picker)
        throw errors::internal(QStringLiteral("No window named %1").arg(pickerName));
    binding_->commit();
    picker->pick({letters_, codeColumn, titleColumn});
    activateWindow();  // back from the picker
    if (refocus)
        focusField(focusAfter);
}

// --- navigation, delete, convert
// ----------------------------------------------------------------------------

void LetterWindow::move(void (Dataset::*step)(), bool toBrowse) {
    if (!settleUnsavedWork())
        return;
    letters_->cancel();
    (letters_->*step)();
    if (toBrowse)
        setMode(Mode::Browse);
    refreshPosition();
}

void LetterWindow::deleteLetter() {
    if (!letters_->isOpen() || (letters_->isEmpty() && letters_->state() != Dataset::State::Insert))
        return;
    const QString question =
        texts::aboutLetter(texts::kDeleteQuestion, letters_->text(QStringLiteral("shomare_andikator")),
                           letters_->text(QStringLiteral("sal")));
    if (!context_.prompter().confirmDelete(question))
        return;
    {
        // A letter never saved has no row to delete; a stored one goes with its pictures.
        const ui::bound::FieldBinding::Hold hold(*binding_);
        entry::deleteCurrentLetter(*letters_);
    }
    refreshPosition();
    if (kind_.deleteReturnsToBrowse)
        setMode(Mode::Browse);
}

void LetterWindow::convert() {
    const auto answer = context_.prompter().show(
        {platform::Prompter::Icon::Warning, {}, kind_.convertQuestion, platform::Prompter::Buttons::YesNo});
    if (answer != platform::Prompter::Button::Yes)
        return;
    binding_->commit();
    if (!datesPass())
        return;
    if (letters_->state() == Dataset::State::Browse)
        letters_->edit();
    letters_->setValue(QStringLiteral("noe_name"), kind_.otherNoeName);
    letters_->refresh();
    refreshPosition();
    context_.prompter().show(
        {platform::Prompter::Icon::None, {}, texts::kConverted, platform::Prompter::Buttons::Ok});
}

// --- other windows
// ------------------------------------------------------------------------------------------

void LetterWindow::openImages() {
    if (letters_->text(QStringLiteral("shomare_andikator")).isEmpty()) {
        context_.prompter().show(
            {platform::Prompter::Icon::Warning, {}, texts::kEnterIndicator, platform::Prompter::Buttons::Ok});
        return;
    }
    // A page belongs to a stored letter: a new one is saved first, with every check of a save, and a letter
    // that is still not stored gets no images window.
    if (letters_->state() == Dataset::State::Insert && !save())
        return;
    auto* images = forms_.find<LetterImagesWindow>(ui::names::kLetterImages);
    if (!images)
        return;
    // The images window files pictures under the letter's year and indicator number.
    images->askFor(letters_->text(QStringLiteral("sal")),
                   letters_->text(QStringLiteral("shomare_andikator")));
    ui::showModal(images);
}

// The current letter's recorded changes, in a small read-only window.
LetterHistoryWindow* LetterWindow::historyWindow() {
    if (!historyWindow_)
        historyWindow_ = new LetterHistoryWindow(context_, this);
    return historyWindow_;
}

void LetterWindow::showHistory() {
    const bool onLetter =
        letters_->isOpen() && !letters_->isEmpty() && letters_->state() != Dataset::State::Insert;
    historyWindow()->showFor(onLetter ? letters_->value(QStringLiteral("ID")).toString() : QString());
}

void LetterWindow::showPageText() {
    if (!letters_->isOpen() || letters_->isEmpty() || letters_->state() == Dataset::State::Insert) {
        context_.prompter().information(history_texts::kNoLetter);
        return;
    }
    followPageReading();
    if (!pageTextWindow_)
        pageTextWindow_ = new PageTextWindow(context_, this);
    pageTextWindow_->showFor(letters_->text(QStringLiteral("sal")),
                             letters_->text(QStringLiteral("shomare_andikator")), reading_);
}

void LetterWindow::followPageReading() {
    if (reading_)
        return;
    auto* images = forms_.find<LetterImagesWindow>(ui::names::kLetterImages);
    if (!images)
        return;
    reading_ = images->pageReading();
    // The pages waiting, and the last page that could not be read until another page is read.
    auto show = [this] {
        QStringList lines;
        if (const int pages = reading_->waiting(); pages > 0)
            lines << reading_texts::kPagesWaiting.arg(errors::persianNumber(pages));
        if (!readingFailure_.isEmpty())
            lines << readingFailure_;
        readingStatus_->setText(lines.join(QStringLiteral(" — ")));
        readingStatus_->setToolTip(lines.join(QLatin1Char('\n')));
        readingStatus_->setVisible(!lines.isEmpty());
    };
    connect(reading_, &PageReading::waitingChanged, this, show);
    connect(reading_, &PageReading::pageRead, this, [this, show] {
        readingFailure_.clear();
        show();
    });
    connect(reading_, &PageReading::pageNotRead, this,
            [this, show](const QString& year, qint64 indicator, const QString& reason, const QString&) {
                readingFailure_ = reading_texts::kPageNotRead.arg(
                    texts::letterNamed(QString::number(indicator), year), reason);
                show();
            });
}

void LetterWindow::openSearch() {
    QWidget* search = forms_.window(ui::names::kRecordSearch);
    if (!search)
        return;
    // Shown without waiting; over this window while it is modal, the search is shown modal too.
    ui::showModeless(search);
}

// The contracts window learns who asks; its accept comes back through takeContract.
void LetterWindow::pickContract() {
    QWidget* contracts = forms_.window(ui::names::kContractPicker);
    auto* source = dynamic_cast<ui::ContractSource*>(contracts);
    if (!source)
        throw errors::internal(
            QStringLiteral("No contracts window named %1").arg(ui::names::kContractPicker));
    binding_->commit();
    source->askFor(*this);
    ui::showModal(contracts);
    activateWindow();  // back from the contracts
    focusField(F::Contract);
}

void LetterWindow::takeContract(const QString& number) {
    setLetterValue(QStringLiteral("gharardad"), number);
}

bool LetterWindow::locateLetter(const QVariant& id) {
    if (!letters_->isOpen() || !settleUnsavedWork())
        return false;
    return letters_->locate(kId, id);
}

void LetterWindow::printLetterForm(int form) {
    const site::LetterOrganisationTexts site = site::readLetterOrganisationTexts();
    const reports::DatasetSource letters(*letters_);
    const reports::DatasetSource settings(*settings_);
    context_.showReport(reports::templates::certificateLetter(form, {site.title, site.shortName}),
                        {{QLatin1String(reports::templates::kLetters), &letters},
                         {QLatin1String(reports::templates::kSettings), &settings}});
}

}  // namespace dabir::letters
