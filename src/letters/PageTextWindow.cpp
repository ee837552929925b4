/*
 * Shows, in a modal read-only box, the text kept for one letter's scanned page. showFor checks
 * three cases in order: a page still in line in PageReading, a register that keeps no page texts,
 * and a letter with no text. Each of these shows one information message and returns. Only when
 * all three pass are the heading and the text filled and the dialog shown.
 */
#include "PageTextWindow.h"

#include "CloseRow.h"
#include "HistoryTexts.h"
#include "LetterTexts.h"
#include "PageReading.h"
#include "PageReadingTexts.h"

#include "data/Connection.h"
#include "data/pages/PageTexts.h"
#include "ui/AppContext.h"
#include "ui/Session.h"
#include "ui/WindowShow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace dabir::letters {

namespace t = reading_texts;

PageTextWindow::PageTextWindow(ui::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("PageTextWindow"));
    setWindowTitle(t::kPageTextTitle);
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    layout->addWidget(heading_);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("PageTextBox"));
    text_->setReadOnly(true);
    // Lines of Persian from the right, whatever character a line read begins with.
    QTextOption lines = text_->document()->defaultTextOption();
    lines.setTextDirection(Qt::RightToLeft);
    // AlignAbsolute makes AlignRight mean the right edge whatever the widget's layout direction,
    // so lines are not flipped back to the left.
    lines.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    text_->document()->setDefaultTextOption(lines);
    text_->setAccessibleName(t::kPageTextTitle);
    // The buddy lets the heading's mnemonic, if it has one, move focus into the text box.
    heading_->setBuddy(text_);
    layout->addWidget(text_, 1);
    addCloseRow(this, layout, history_texts::kClose);
    resize(640, 480);
}

void PageTextWindow::showFor(const QString& year, const QString& indicator, const PageReading* reading) {
    // An indicator that is not a number gives 0 here, so it matches no waiting page and no kept
    // text.
    const qint64 number = indicator.toLongLong();
    // Checked before the kept texts: PageReading::read forgets a letter's old text before queueing
    // its new page, so while it waits textOf would find nothing, and "no text" would be the wrong
    // message.
    if (reading && reading->isWaiting(year, number)) {
        context_.prompter().information(t::kPageTextWaiting);
        return;
    }
    // The connection and the page texts are looked up again at each call, so a text kept since the
    // last showing is seen.
    pages::PageTexts texts(*Connection::shared(context_.session().connectionString()));
    if (!texts.present()) {
        context_.prompter().information(t::kTextsNotKept);
        return;
    }
    const std::optional<QString> text = texts.textOf(year, number);
    if (!text) {
        context_.prompter().information(t::kNoPageText);
        return;
    }
    // The heading names the letter with texts::letterNamed, from the indicator and year as given.
    heading_->setText(t::kPageTextHeading.arg(texts::letterNamed(indicator, year)));
    text_->setPlainText(*text);
    ui::showModal(this);
}

}  // namespace dabir::letters
