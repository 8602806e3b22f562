#pragma once

// What the wizard asks of the list where the user picks pictures: the
// selection page answers it.

#include <string>

class PictureSelection {
public:
    virtual ~PictureSelection() = default;

    // Pictures of the folder on show.
    virtual int pictureCount() const = 0;
    // Selected items of the list.
    virtual int selectedCount() const = 0;
    // The next selected item after index (-1 starts), -1 when there is none.
    virtual int nextSelected(int index) const = 0;
    // The path of an item's picture; false for a bad index.
    virtual bool picturePath(int index, std::string& path) const = 0;
    // Selects every item (true) or none (false).
    virtual void selectAll(bool select) = 0;
    // Clears the focus mark of every item.
    virtual void clearFocusMarks() = 0;
    // Holds the making of thumbnails while a conversion or a save has the
    // machine (true), and lets it go on (false).
    virtual void holdThumbnails(bool /*hold*/) {}
};
