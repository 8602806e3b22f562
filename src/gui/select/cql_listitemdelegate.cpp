/*
 * Draws one cell of the list: background, selection fill or frame, picture, and a label fitted to
 * the cell. paint hands over to paintItem, which asks the list for the kind, picture and hidden
 * state, and DrawnLabel for the text. DrawnLabel also tells whether the label was broken into two
 * lines, and paintItem picks the label's rectangle by that. The delegate keeps no state of its own
 * besides the list pointer, so each paint reflects what the list holds at that moment.
 */
#include "select/cql_listitemdelegate.h"

#include <QPainter>

#include "select/thumblabel.h"

namespace {

// Label shortening of kinds 0 and 1: measure width, first length in bytes,
// and the width at which a selected label breaks into two lines.
constexpr int kFolderMeasure = 216;
constexpr std::size_t kFolderStart = 10;
constexpr int kFolderBreak = 102;
constexpr int kPreviewMeasure = 308;
constexpr std::size_t kPreviewStart = 20;
constexpr int kPreviewBreak = 150;
// Limits the fill behind a broken label, in pixels.
constexpr int kSelectedLabelHeight = 26;

}  // namespace

CQL_ListItemDelegate::CQL_ListItemDelegate(CQL_ListCtrl* list)
    : QStyledItemDelegate(list), m_list(list)
{
}

void CQL_ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    paintItem(*painter, option.rect, index.row(), selected);
}

QSize CQL_ListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_list->gridSize();
}

void CQL_ListItemDelegate::paintItem(QPainter& painter, const QRect& cell, int index,
                                     bool selected) const
{
    const QColor background = m_list->palette().color(QPalette::Base);
    painter.fillRect(cell, background);
    const QSize thumb = CQL_ListCtrl::ThumbnailSize(m_list->GetKind());
    // Centred, 2 pixels below the top. In a 122 x 134 cell a folder's 96 x 96 box covers x 13 to
    // 108 and y 2 to 97.
    const QRect box(cell.left() + (cell.width() - thumb.width()) / 2, cell.top() + 2, thumb.width(),
                    thumb.height());
    // The background is already filled, so a hidden item leaves a blank cell but keeps its place
    // in the grid.
    if (m_list->IsHiddenItem(index))
        return;

    const QColor selection = QColor::fromRgb(QL_SELECTION_COLOR);
    if (selected) {
        // Reaches 2 pixels past the box, so a border stays visible around the picture drawn over
        // it.
        painter.fillRect(box.adjusted(-2, -2, 2, 2), selection);
    } else {
        painter.setPen(QColor::fromRgb(QL_FRAME_GREY));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so this frame runs just outside the box on all four sides.
        painter.drawRect(box.adjusted(-1, -1, 0, 0));
    }
    painter.drawImage(box.topLeft(), m_list->ItemPicture(index));

    bool wrapped = false;
    const QString label = DrawnLabel(*m_list, index, &wrapped);
    const QFontMetrics metrics(m_list->font());
    painter.setFont(m_list->font());
    painter.setPen(selected ? QColor(Qt::white) : m_list->palette().color(QPalette::Text));
    const QColor textBackground = selected ? selection : background;
    if (m_list->GetKind() == LK_STAMP || m_list->GetKind() == LK_FRAME) {
        const QRect text(cell.left(), box.bottom() + 3, cell.width(), metrics.height());
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, label);
        return;
    }
    QRect labelRect(cell.left() + 2, box.bottom() + 3, cell.width() - 4, 0);
    // In the 122 x 134 cell the label runs from y 100 to 130, 31 pixels, which the wrapped case
    // cuts to 26.
    labelRect.setBottom(cell.bottom() - 3);
    if (wrapped) {
        labelRect.setHeight(std::min(labelRect.height(), kSelectedLabelHeight));
        painter.fillRect(labelRect, selection);
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, label);
        return;
    }
    const int width = metrics.horizontalAdvance(label);
    // Only as wide as the text, so the fill hugs the label: 60 pixels of text in the 118 available
    // start at 2 + (118 - 60) / 2 = 31.
    const QRect textRect(labelRect.left() + (labelRect.width() - width) / 2, labelRect.top(), width,
                         metrics.height());
    painter.fillRect(textRect, textBackground);
    painter.drawText(textRect, Qt::AlignCenter, label);
}

// Stamps and frames are simply elided at the right. The others are first shortened by
// ShortenLabel, then either broken in two or elided to one line.
QString CQL_ListItemDelegate::DrawnLabel(const CQL_ListCtrl& list, int index, bool* wrapped)
{
    if (wrapped)
        *wrapped = false;
    if (index < 0 || index >= list.count())
        return {};
    const QFontMetrics metrics(list.font());
    // Captures metrics by reference, so it must not be used after this call returns.
    const TextWidth width = [&metrics](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    };
    const QString text = list.ItemName(index);
    const int labelWidth = list.gridSize().width() - 4;
    if (list.GetKind() == LK_STAMP || list.GetKind() == LK_FRAME)
        return metrics.elidedText(text, Qt::ElideRight, list.gridSize().width());

    const bool folder = list.GetKind() == LK_FOLDER;
    const std::string shortened =
        ShortenLabel(text.toStdString(), folder, folder ? kFolderMeasure : kPreviewMeasure,
                     folder ? kFolderStart : kPreviewStart, width);
    const QString label = QString::fromStdString(shortened);
    const bool selectedAndFocused = list.item(index)->isSelected() && list.currentRow() == index;
    // Only the item that is both selected and current gets two lines. With a 122 grid the limit is
    // 118: a folder label of 130 pixels is broken with a width of 102, one of 110 stays on one
    // line.
    if (selectedAndFocused && metrics.horizontalAdvance(label) > labelWidth) {
        if (wrapped)
            *wrapped = true;
        return QString::fromStdString(
            BreakLabel(shortened, folder ? kFolderBreak : kPreviewBreak, width));
    }

    // A folder's extension is set aside and only the rest is elided: if ".jpg" takes 24 of 118
    // pixels, the base gets 94. Without a dot, and for previews, the whole label is elided.
    const qsizetype dot = folder ? label.lastIndexOf(QLatin1Char('.')) : -1;
    const QString extension = dot >= 0 ? label.mid(dot) : QString();
    const QString base = dot >= 0 ? label.left(dot) : label;
    return metrics.elidedText(base, Qt::ElideRight,
                              labelWidth - metrics.horizontalAdvance(extension)) +
           extension;
}
