/*
 * Draws the open list and the closed field of a combo box in one look: list rows reach the static
 * drawItem through the item delegate, the closed field through paintEvent. Both use the offsets
 * declared in the class, so an item does not shift when the list closes. Each drive's type is
 * stored as the user data of its row and read back by index.
 */
#include "controls/cdrivecmb.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

class DriveItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        const QString text = index.data(Qt::DisplayRole).toString();
        CDriveCmb::drawItem(*painter, option.rect, icon, text,
                            option.state.testFlag(QStyle::State_Selected),
                            option.state.testFlag(QStyle::State_HasFocus), option.palette);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Room for the left offset, the text and 4 pixels of space after it: a text 60 pixels wide
        // asks for 25 + 60 + 4 = 89.
        const int width =
            CDriveCmb::TextLeft + option.fontMetrics.horizontalAdvance(index.data().toString()) + 4;
        return {width, CDriveCmb::ItemHeight};
    }
};

}  // namespace

CDriveCmb::CDriveCmb(QWidget* parent) : QComboBox(parent)
{
    // The combo box is the delegate's parent, so the delegate is deleted with it.
    setItemDelegate(new DriveItemDelegate(this));
    setIconSize(QSize(16, 16));
}

int CDriveCmb::addDrive(const QString& text, const QIcon& icon, int driveType)
{
    addItem(icon, text, driveType);
    return count() - 1;
}

int CDriveCmb::driveType(int index) const
{
    // An index outside the list, such as -1 for no selection, gives an invalid variant and so 0.
    return itemData(index).toInt();
}

void CDriveCmb::drawItem(QPainter& painter, const QRect& rect, const QIcon& icon,
                         const QString& text, bool selected, bool focused, const QPalette& palette)
{
    // The view's painter goes on to other rows after this one, so the pen and brush set here must
    // not leak out.
    painter.save();
    if (selected) {
        painter.fillRect(rect, palette.color(QPalette::Highlight));
        painter.setPen(palette.color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette.color(QPalette::Text));
    }
    // Centres the icon: a row 16 high gives an offset of 0, a field 22 high one of 3.
    const int iconTop = rect.top() + (rect.height() - 16) / 2;
    icon.paint(&painter, QRect(rect.left() + IconLeft, iconTop, 16, 16));
    const QRect textRect(rect.left() + TextLeft, rect.top() + 1, rect.width() - TextLeft,
                         rect.height() - 1);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (focused) {
        QPen pen(palette.color(QPalette::Text), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the width and height it is given, so the
        // rectangle is shrunk to keep it inside rect.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

// The closed box shows the current drive drawn like a list item.
void CDriveCmb::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style supplies only the frame and arrow, and drawItem
    // alone fills the field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Without a current item the field stays blank. The item is passed as not selected, so focus
    // shows as the dotted outline only.
    if (currentIndex() >= 0)
        drawItem(painter, field, itemIcon(currentIndex()), currentText(), false, hasFocus(),
                 palette());
}
