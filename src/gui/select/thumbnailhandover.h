#pragma once

// Carries a worker's results to the thumbnail list on the interface
// thread: each thumbnail is posted as a QImage whose list-background pixels
// are see-through, and the end of the run is delivered and waited for. Once
// the list detaches (it is going), nothing more reaches it and the worker
// is never kept waiting.

#include <QEvent>
#include <QImage>
#include <QObject>
#include <future>
#include <mutex>

#include "select/cql_imageexpandth.h"

// WM_QL_THUMB_READY: the thumbnail of item index of run run.
class ThumbReadyEvent : public QEvent {
public:
    ThumbReadyEvent(int run, int index, QImage thumbnail);
    static QEvent::Type eventType();

    int run;
    int index;
    QImage thumbnail;
};

// WM_QL_THUMB_UNREADABLE: item index of run run cannot be read.
class ThumbUnreadableEvent : public QEvent {
public:
    ThumbUnreadableEvent(int run, int index);
    static QEvent::Type eventType();

    int run;
    int index;
};

// WM_QL_EXPAND_DONE: the worker of run run has ended. The worker waits
// until the event is gone, handled or dropped.
class ExpandDoneEvent : public QEvent {
public:
    ExpandDoneEvent(int run, std::promise<void> handled);
    ~ExpandDoneEvent() override;
    static QEvent::Type eventType();

    int run;

private:
    std::promise<void> m_handled;
};

class ThumbnailHandOver : public ImageExpandTarget {
public:
    explicit ThumbnailHandOver(QObject* receiver);

    void ThumbReady(int run, int index, Dib thumbnail) override;
    void ThumbUnreadable(int run, int index) override;
    void ExpandDone(int run) override;
    // Nothing reaches the receiver after this returns.
    void Detach();

    // The picture of a thumbnail with the margin colour see-through.
    static QImage ToImage(const Dib& dib);
    // The picture with its pixels of the margin colour see-through, as the
    // list's picture lists hold them.
    static QImage SeeThroughMargin(const QImage& picture);

private:
    // Posts the event to the receiver while there is one; takes it over.
    void post(QEvent* event);

    std::mutex m_mutex;
    QObject* m_receiver;
};
