#include "PageReading.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "recognition/RecognitionQueue.h"
#include "ui/AppContext.h"
#include "ui/Session.h"

namespace dabir::letters {

PageReading::PageReading(ui::AppContext& context, QObject* parent) : QObject(parent), context_(context) {}

PageReading::~PageReading() = default;

std::optional<pages::PageTexts> PageReading::texts() const {
    const std::shared_ptr<Connection> connection = Connection::shared(context_.session().connectionString());
    pages::PageTexts texts(*connection);
    if (!texts.present())
        return std::nullopt;
    return texts;
}

void PageReading::read(const pages::Page& page, const QByteArray& picture) {
    std::optional<pages::PageTexts> kept = texts();
    if (!kept)
        return;
    kept->forgetLetter(page.year, page.indicator);
    if (!queue_) {
        queue_ = new recognition::RecognitionQueue({}, this);
        connect(queue_, &recognition::RecognitionQueue::recognised, this, &PageReading::keep);
        connect(queue_, &recognition::RecognitionQueue::failed, this, &PageReading::fail);
        connect(queue_, &recognition::RecognitionQueue::waitingChanged, this, &PageReading::waitingChanged);
    }
    pages_.insert(page.pictureKey, page);
    if (queue_->enqueue(page.pictureKey, picture))
        ++results_[page.pictureKey];
}

void PageReading::forget(const QString& year, qint64 indicator) {
    if (std::optional<pages::PageTexts> kept = texts())
        kept->forgetLetter(year, indicator);
}

int PageReading::waiting() const {
    return queue_ ? queue_->waiting() : 0;
}

bool PageReading::isWaiting(const QString& year, qint64 indicator) const {
    for (const pages::Page& page : pages_)
        if (page.year == year && page.indicator == indicator)
            return true;
    return false;
}

// The page of a result that is the last to come for it; an earlier result is of a picture replaced since
// (an empty page).
pages::Page PageReading::lastResult(qint64 pictureKey) {
    int& left = results_[pictureKey];
    if (--left > 0)
        return {};
    results_.remove(pictureKey);
    return pages_.take(pictureKey);
}

// A page read: its text is kept. A store that fails (the server gone a moment) is told like a page that could
// not be read; the page is read again by dabirkhane-admin recognise.
void PageReading::keep(qint64 pictureKey, const QString& text) {
    const pages::Page page = lastResult(pictureKey);
    if (page.pictureKey == 0)
        return;
    try {
        if (std::optional<pages::PageTexts> kept = texts())
            kept->keep(page, text);
        emit pageRead(page.year, page.indicator);
    } catch (const DataError& e) {
        emit pageNotRead(page.year, page.indicator, e.text(), e.detail());
    }
}

void PageReading::fail(qint64 pictureKey, const QString& reason, const QString& detail) {
    const pages::Page page = lastResult(pictureKey);
    if (page.pictureKey != 0)
        emit pageNotRead(page.year, page.indicator, reason, detail);
}

}  // namespace dabir::letters
