#pragma once

#include "recognition/PageRecogniser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

namespace dabir::recognition {

// Reads pages one after another on a worker thread of its own, which owns the one recogniser, while the GUI
// goes on. Lives in the GUI thread; every signal arrives there. Nothing here waits for a page.
class RecognitionQueue : public QObject {
    Q_OBJECT

public:
    explicit RecognitionQueue(RecogniserOptions options = {}, QObject* parent = nullptr);
    // Drops the pages still waiting, stops the page being read at its next word and waits for the worker;
    // no signal follows.
    ~RecognitionQueue() override;

    // Queues a stored picture of page `pageId`. A page already waiting keeps its place and takes the newer
    // picture; a page being read is read again afterwards. True when a result of its own follows (the page
    // took a place in the queue), false when it took the place of the same page waiting.
    bool enqueue(qint64 pageId, const QByteArray& picture);

    // The pages queued whose result has not been signalled yet, the one being read included.
    int waiting() const { return waiting_; }

signals:
    void recognised(qint64 pageId, const QString& text);
    // `reason` is the Persian text for the clerk, `detail` the library's own words.
    void failed(qint64 pageId, const QString& reason, const QString& detail);
    void waitingChanged(int pagesWaiting);

private:
    void deliver(qint64 pageId, const Recognition& result);

    class Worker;
    std::unique_ptr<Worker> worker_;
    int waiting_ = 0;
};

}  // namespace dabir::recognition
