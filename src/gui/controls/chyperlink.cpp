/*
 * Makes a label act as a link by styling its text once and opening the stored address on a
 * left-button release.
 */
#include "controls/chyperlink.h"

#include <QMouseEvent>

#include "platform/desktopopener.h"

CHyperLink::CHyperLink(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    QPalette linkPalette = palette();
    // The label paints plain text in the WindowText role, so the link colour is copied there.
    linkPalette.setColor(QPalette::WindowText, palette().color(QPalette::Link));
    setPalette(linkPalette);
}

void CHyperLink::setUrl(const QUrl& url)
{
    m_url = url;
    setToolTip(url.toString());
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the label, or having no valid address yet, opens nothing.
    if (event->button() == Qt::LeftButton && m_url.isValid() &&
        rect().contains(event->position().toPoint()))
        DesktopOpener::instance().openUrl(m_url);
    QLabel::mouseReleaseEvent(event);
}
