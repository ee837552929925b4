#include "recognition/RecognitionQueue.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>
#include <atomic>

namespace dabir::recognition {

// The worker's side: the pages waiting in order, each with its newest picture, and the thread that reads
// them. Everything but the thread itself is guarded by the mutex.
class RecognitionQueue::Worker {
public:
    Worker(RecognitionQueue* queue, RecogniserOptions options) : queue_(queue), options_(std::move(options)) {
        thread_.reset(QThread::create([this] { run(); }));
        thread_->setObjectName(QStringLiteral("page recognition"));
        thread_->start(QThread::LowPriority);
    }

    ~Worker() {
        {
            const QMutexLocker lock(&mutex_);
            stopping_ = true;
            order_.clear();
            pictures_.clear();
        }
        arrived_.wakeAll();
        thread_->wait();
    }

    // True when the page was added, false when a waiting one took the newer picture.
    bool add(qint64 pageId, const QByteArray& picture) {
        const QMutexLocker lock(&mutex_);
        const bool added = !pictures_.contains(pageId);
        if (added)
            order_.append(pageId);
        pictures_.insert(pageId, picture);
        arrived_.wakeOne();
        return added;
    }

private:
    void run() {
        // Started here: the engine belongs to this thread, and loading its data does not hold up the GUI.
        PageRecogniser recogniser(options_);
        const PageRecogniser::Cancelled cancelled = [this] { return stopping_.load(); };
        for (;;) {
            qint64 pageId = 0;
            QByteArray picture;
            {
                QMutexLocker lock(&mutex_);
                while (!stopping_ && order_.isEmpty()) arrived_.wait(&mutex_);
                if (stopping_)
                    return;
                pageId = order_.takeFirst();
                picture = pictures_.take(pageId);
            }
            const Recognition result = recogniser.recognise(picture, cancelled);
            if (stopping_)
                return;
            // Queued to the GUI thread; dropped with the queue when it goes first.
            QMetaObject::invokeMethod(
                queue_, [queue = queue_, pageId, result] { queue->deliver(pageId, result); },
                Qt::QueuedConnection);
        }
    }

    RecognitionQueue* queue_;
    RecogniserOptions options_;
    std::unique_ptr<QThread> thread_;
    QMutex mutex_;
    QWaitCondition arrived_;
    QList<qint64> order_;
    QHash<qint64, QByteArray> pictures_;
    std::atomic<bool> stopping_ = false;
};

RecognitionQueue::RecognitionQueue(RecogniserOptions options, QObject* parent)
    : QObject(parent), worker_(std::make_unique<Worker>(this, std::move(options))) {}

RecognitionQueue::~RecognitionQueue() {
    worker_.reset();
}

bool RecognitionQueue::enqueue(qint64 pageId, const QByteArray& picture) {
    if (!worker_->add(pageId, picture))
        return false;
    ++waiting_;
    emit waitingChanged(waiting_);
    return true;
}

void RecognitionQueue::deliver(qint64 pageId, const Recognition& result) {
    --waiting_;
    if (result.ok())
        emit recognised(pageId, result.text);
    else
        emit failed(pageId, result.reason, result.detail);
    emit waitingChanged(waiting_);
}

}  // namespace dabir::recognition
