#pragma once

// A link text: underlined, with a pointing-hand cursor and the address as
// its tooltip; a click opens the address with the desktop's default
// application.

#include <QLabel>
#include <QUrl>

class CHyperLink : public QLabel {
    Q_OBJECT

public:
    explicit CHyperLink(const QString& text, QWidget* parent = nullptr);

    void setUrl(const QUrl& url);
    QUrl url() const { return m_url; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl m_url;
};
