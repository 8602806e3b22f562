#pragma once

#include <QStyledItemDelegate>

#include "select/cql_listctrl.h"

// Draws every item of a CQL_ListCtrl at the size of the list's grid: the
// picture box with the item's picture, a selection fill or a thin grey
// frame, and the name below it, shortened so that its extension stays.
class CQL_ListItemDelegate : public QStyledItemDelegate {
public:
    explicit CQL_ListItemDelegate(CQL_ListCtrl* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The label of item index of list as it is drawn (lines separated by
    // "\n"); wrapped tells whether it is drawn in two lines on the
    // selection colour.
    static QString DrawnLabel(const CQL_ListCtrl& list, int index, bool* wrapped = nullptr);

private:
    void paintItem(QPainter& painter, const QRect& cell, int index, bool selected) const;

    CQL_ListCtrl* m_list;
};
