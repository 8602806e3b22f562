/*
 * Fixes the page's size and gives it a key filter, which the page owns as its QObject parent.
 */
#include "app/cqlpage.h"

#include "app/pagekeyfilter.h"

CQLPage::CQLPage(QHash<int, int> letterCodes, QWidget* parent) : QWidget(parent)
{
    setFixedSize(Width, Height);
    new PageKeyFilter(this, std::move(letterCodes));
}
