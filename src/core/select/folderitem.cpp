/*
 * Climbs the parent links and reverses the result; the root itself adds no element.
 */
#include "select/folderitem.h"

#include <algorithm>

ItemPath FolderItem::absolutePath() const
{
    ItemPath path;
    for (const FolderItem* item = this; item && item->parent; item = item->parent)
        path.push_back(item->data.itemPath);
    std::reverse(path.begin(), path.end());
    return path;
}
