/*
 * Fills the whole page with a single skin picture: one child control spans Width by Height, and
 * the picture is fetched at that same size so both match.
 */
#include "pages/cql_completedlg.h"

#include "app/wizardmessage.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"

namespace {

constexpr int kCompletionPicture = 308;

}  // namespace

CQL_CompleteDlg::CQL_CompleteDlg(QWidget* parent)
    : CQLPage({{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_B, QL_KEY_BACK}}, parent),
      m_picture(new CTransparentImage(this))
{
    m_picture->setObjectName(QStringLiteral("picture1238"));
    m_picture->setGeometry(0, 0, Width, Height);
    m_picture->setPicture(Skins::picture(kCompletionPicture, QSize(Width, Height)));
}
