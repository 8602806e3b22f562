#pragma once

// The two editors the method page opens on the edit copy of a picture (a
// 24-bit BMP in the edit folder, named by the setting SelectFileName). Each
// returns true when the user finished with OK and the file holds the result.

#include <string>

class CBQEffect;
class QWidget;
class SettingsFile;

class PictureEditors {
public:
    // The editors work through the program's engine and keep their choices
    // in settings.
    PictureEditors(CBQEffect& engine, const SettingsFile& settings)
        : m_engine(&engine), m_settings(&settings)
    {
    }
    virtual ~PictureEditors() = default;

    // The image edit dialog: size, crop, turns, flips, tones, drawing.
    virtual bool edit(QWidget* parent, const std::string& selectFileName);
    // The image compose dialog: frames, stamps and text.
    virtual bool compose(QWidget* parent, const std::string& selectFileName);

protected:
    // For stand-ins that replace both editors.
    PictureEditors() = default;

private:
    CBQEffect* m_engine = nullptr;
    const SettingsFile* m_settings = nullptr;
};
