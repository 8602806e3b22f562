/*
 * Lays out the About box from dialog units and fills in its texts. The constructor first gives
 * each version label the name of a value as its text; fillVersionTexts then swaps that name for
 * what versionValue returns. Labels are found again by the object name "text" plus id, which
 * addText sets and text looks up. The system information button goes through DesktopOpener, and a
 * failed start is told through the sink.
 */
#include "app/caboutdlg.h"

#include <pwd.h>
#include <unistd.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "controls/chyperlink.h"
#include "controls/skins.h"
#include "platform/desktopopener.h"
#include "util/messagesink.h"

namespace {

constexpr int kIconSize = 48;

// A dialog unit of the About box in pixels: 7/4 across, 3/2 down.
QRect dialogUnits(int x, int y, int width, int height)
{
    // Integer division drops the fraction: dialogUnits(40, 10, 125, 12) is at 70, 15 and measures
    // 218 by 18 pixels.
    return QRect(x * 7 / 4, y * 3 / 2, width * 7 / 4, height * 3 / 2);
}

QLabel* addText(QWidget* parent, int id, const QString& text, QRect geometry,
                Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    // This name is the key for text(id), so an id must be used only once in the box.
    label->setObjectName(QStringLiteral("text%1").arg(id));
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

}  // namespace

// The sink is kept by reference and must outlive the dialog.
CAboutDlg::CAboutDlg(MessageSink& sink, QWidget* parent)
    : QDialog(parent), m_sink(sink), m_systemInfo(new QPushButton(this))
{
    setWindowTitle(QStringLiteral(" バージョン情報 "));
    setFont(Skins::font());
    setFixedSize(dialogUnits(0, 0, 175, 134).size());

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(QPixmap::fromImage(Skins::picture(128, QSize(kIconSize, kIconSize))));
    // Only the corner is converted from dialog units, to 17, 15; the size stays 48 pixels, that of
    // the picture.
    icon->setGeometry(QRect(dialogUnits(10, 10, 0, 0).topLeft(), QSize(kIconSize, kIconSize)));

    addText(this, 1000, QStringLiteral("FileDescription"), dialogUnits(40, 10, 125, 12),
            Qt::AlignHCenter);
    addText(this, 1001, QStringLiteral("FileVersion"), dialogUnits(40, 24, 125, 10), Qt::AlignLeft);
    addText(this, 1002, QStringLiteral("LegalCopyright"), dialogUnits(40, 36, 125, 10),
            Qt::AlignLeft);
    QLabel* company = addText(this, 1003, QStringLiteral("CompanyName"),
                              dialogUnits(40, 48, 125, 10), Qt::AlignLeft);
    // The company label is hidden but still gets its value in fillVersionTexts, so text(1003) can
    // be read.
    company->setEnabled(false);
    company->hide();
    // Both links are made disabled, hidden and without a geometry, so showing one also means
    // giving it a place.
    for (const auto& [id, caption] :
         {std::pair{1006, QStringLiteral("ホームページ")},
          std::pair{1007, QStringLiteral("サポートおよびその他の情報源へのアクセス")}}) {
        auto* link = new CHyperLink(caption, this);
        link->setObjectName(QStringLiteral("text%1").arg(id));
        link->setAlignment(Qt::AlignCenter);
        link->setEnabled(false);
        link->hide();
    }

    addText(this, 1008, userName(), dialogUnits(10, 66, 155, 12), Qt::AlignHCenter);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(dialogUnits(7, 84, 161, 2));

    auto* ok = new QPushButton(QStringLiteral("ＯＫ"), this);
    ok->setGeometry(dialogUnits(103, 94, 65, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    m_systemInfo->setText(QStringLiteral("システム情報(&S).."));
    m_systemInfo->setGeometry(dialogUnits(103, 112, 65, 14));
    connect(m_systemInfo, &QPushButton::clicked, this, &CAboutDlg::startSystemInformation);
    // Offered only where the desktop has a program to show it; without it
    // the box ends below OK.
    if (DesktopOpener::instance().systemInformationProgram().isEmpty()) {
        m_systemInfo->hide();
        // 116 units make 174 pixels instead of 201. OK ends at pixel 162, while the hidden button
        // would start at 168.
        setFixedHeight(dialogUnits(0, 0, 0, 116).height());
    }

    // Has to follow the addText calls, since it looks the labels up by id.
    fillVersionTexts();
}

QString CAboutDlg::versionValue(const QString& name)
{
    if (name == QLatin1String("FileDescription"))
        return QStringLiteral("Quillane HDDナビ壁紙ウィザード");
    // The macro must be a string literal, because it is joined to the text before it at compile
    // time.
    if (name == QLatin1String("FileVersion"))
        return QStringLiteral("バージョン " QUILLANE_VERSION_STRING);
    if (name == QLatin1String("LegalCopyright"))
        return QStringLiteral("© 2026 Quillane developers");
    if (name == QLatin1String("CompanyName"))
        return QStringLiteral("Quillane developers");
    return {};
}

QString CAboutDlg::userName()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested. The name lies in buffer and is copied before the function returns.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(QByteArray(found->pw_name).left(255));
    return qEnvironmentVariable("USER").left(255);
}

QLabel* CAboutDlg::text(int id) const
{
    // Null when no label carries the id.
    return findChild<QLabel*>(QStringLiteral("text%1").arg(id));
}

// Each version text names the value that replaces it.
void CAboutDlg::fillVersionTexts()
{
    for (int id : {1000, 1001, 1002, 1003}) {
        QLabel* label = text(id);
        // The label's present text is the lookup key. Once replaced it matches no name, so a
        // second run changes nothing.
        const QString value = versionValue(label->text());
        if (!value.isEmpty())
            label->setText(value);
    }
}

void CAboutDlg::startSystemInformation()
{
    if (DesktopOpener::instance().startSystemInformation())
        return;
    m_sink.show(
        {" Quillane ", "　シェルが処理できません。　", MessageIcon::None, MessageButtons::Ok});
}
