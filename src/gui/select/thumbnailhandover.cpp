/*
 * Turns a worker's calls into events posted to the receiver. One mutex guards m_receiver, so
 * Detach can't slip in between the test for a receiver and the post. ExpandDone alone blocks its
 * caller, on a promise that its event carries.
 */
#include "select/thumbnailhandover.h"

#include <QCoreApplication>

#include "app/wizardmessage.h"
#include "imaging/cbqeffect.h"

ThumbReadyEvent::ThumbReadyEvent(int r, int i, QImage image)
    : QEvent(eventType()), run(r), index(i), thumbnail(std::move(image))
{
}

QEvent::Type ThumbReadyEvent::eventType()
{
    return WizardMessage::eventType(WM_QL_THUMB_READY);
}

ThumbUnreadableEvent::ThumbUnreadableEvent(int r, int i) : QEvent(eventType()), run(r), index(i) {}

QEvent::Type ThumbUnreadableEvent::eventType()
{
    return WizardMessage::eventType(WM_QL_THUMB_UNREADABLE);
}

ExpandDoneEvent::ExpandDoneEvent(int r, std::promise<void> handled)
    : QEvent(eventType()), run(r), m_handled(std::move(handled))
{
}

ExpandDoneEvent::~ExpandDoneEvent()
{
    // Qt deletes a posted event after delivery, and also when its receiver is destroyed, so the
    // waiting worker is released either way.
    m_handled.set_value();
}

QEvent::Type ExpandDoneEvent::eventType()
{
    return WizardMessage::eventType(WM_QL_EXPAND_DONE);
}

ThumbnailHandOver::ThumbnailHandOver(QObject* receiver) : m_receiver(receiver) {}

void ThumbnailHandOver::post(QEvent* event)
{
    // The lock is held through postEvent, which takes ownership of the event; without a receiver
    // it has to be deleted here.
    const std::lock_guard lock(m_mutex);
    if (m_receiver)
        QCoreApplication::postEvent(m_receiver, event);
    else
        delete event;
}

void ThumbnailHandOver::ThumbReady(int run, int index, Dib thumbnail)
{
    post(new ThumbReadyEvent(run, index, ToImage(thumbnail)));
}

void ThumbnailHandOver::ThumbUnreadable(int run, int index)
{
    post(new ThumbUnreadableEvent(run, index));
}

void ThumbnailHandOver::ExpandDone(int run)
{
    std::promise<void> handled;
    // The future has to be taken before the promise is moved into the event.
    std::future<void> done = handled.get_future();
    {
        // The lock must be released before the wait: a receiver's thread blocked in Detach could
        // never get to the event. For the same reason the receiver's own thread must not call
        // ExpandDone.
        const std::lock_guard lock(m_mutex);
        if (!m_receiver)
            return;
        QCoreApplication::postEvent(m_receiver, new ExpandDoneEvent(run, std::move(handled)));
    }
    done.wait();
}

void ThumbnailHandOver::Detach()
{
    const std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
}

QImage ThumbnailHandOver::ToImage(const Dib& dib)
{
    Dib converted;
    // rgb may refer to converted, which therefore has to live as long as rgb is read.
    const Dib& rgb = Rgb24Of(dib, converted);
    QImage image(rgb.width(), rgb.height(), QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* source = rgb.scanLine(y);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < rgb.width(); ++x, source += 3)
            target[x] = qRgb(source[2], source[1], source[0]);
    }
    return SeeThroughMargin(image);
}

QImage ThumbnailHandOver::SeeThroughMargin(const QImage& picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const RgbQuad margin = ColorRefToQuad(QL_MARGIN_COLOR);
    const QRgb key = qRgb(margin.rgbRed, margin.rgbGreen, margin.rgbBlue);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to opaque on both sides, so only the colour counts. The match is
            // exact: a pixel one step off in one channel stays.
            if ((line[x] | 0xFF000000u) == (key | 0xFF000000u))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}
