#include "pages/pictureeditors.h"

bool PictureEditors::edit(QWidget*, const std::string&)
{
    return true;
}

bool PictureEditors::compose(QWidget*, const std::string&)
{
    return true;
}
