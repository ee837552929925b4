#pragma once

#include "data/pages/PageTexts.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace dabir::recognition {
class RecognitionQueue;
}
namespace dabir::ui {
class AppContext;
}

namespace dabir::letters {

// Reads the pages stored in the images window in the background and keeps what is read beside them
// (pic_matn): the window never waits for it. A page stored again is read again; what was read of the
// letter's page before is forgotten at once, so that a search never finds a letter by a page it no longer
// has. The reading engine starts at the first page. A register made before page texts were kept reads
// nothing.
class PageReading : public QObject {
    Q_OBJECT
public:
    explicit PageReading(ui::AppContext& context, QObject* parent = nullptr);
    ~PageReading() override;

    // A page just stored for a letter.
    void read(const pages::Page& page, const QByteArray& picture);
    // The letter's page is deleted.
    void forget(const QString& year, qint64 indicator);

    // Pages stored and not read yet, the one being read included.
    int waiting() const;
    bool isWaiting(const QString& year, qint64 indicator) const;

signals:
    void waitingChanged(int pages);
    void pageRead(const QString& year, qint64 indicator);
    // `reason` for the clerk, `detail` the engine's own words.
    void pageNotRead(const QString& year, qint64 indicator, const QString& reason, const QString& detail);

private:
    // Where the texts are kept; nothing when the register keeps none.
    std::optional<pages::PageTexts> texts() const;
    pages::Page lastResult(qint64 pictureKey);
    void keep(qint64 pictureKey, const QString& text);
    void fail(qint64 pictureKey, const QString& reason, const QString& detail);

    ui::AppContext& context_;
    recognition::RecognitionQueue* queue_ = nullptr;
    QHash<qint64, pages::Page> pages_;  // by picture key, while waiting
    QHash<qint64, int> results_;  // the results still to come, by picture key: only the last one is kept
};

}  // namespace dabir::letters
