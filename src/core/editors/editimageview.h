#pragma once

// What the image edit dialog's rules ask of the window that shows them:
// the controls as the rules say, the frame the picture is fitted to, the
// size slider's wait, the wait cursor and the manual.

#include <string>

#include "editors/editgeometry.h"
#include "editors/edittone.h"

// What each control of the dialog shows.
struct EditImageControls {
    // The size slider, 0..200 % of the size its 100 % stands for.
    int sizePercent = 100;
    // The brightness and contrast sliders.
    EditTone tone;
    // "切り出し" is enabled in range mode, and reads "元に戻す" while a crop
    // can be taken back; so do "モノクロ" and "セピア調" while they are on.
    bool cropEnabled = false;
    bool cropTakesBack = false;
    bool monochromeTakesBack = false;
    bool sepiaTakesBack = false;
    // "範囲指定" is lit in range mode, a draw tool's button (1..6) while it
    // draws; 0: none.
    bool rangeLit = false;
    int litTool = 0;
    bool helpEnabled = false;
    // "１段階戻す": shapes are drawn that it can take back.
    bool undoEnabled = false;
    friend bool operator==(const EditImageControls&, const EditImageControls&) = default;
};

class EditImageView {
public:
    virtual ~EditImageView() = default;

    virtual void showControls(const EditImageControls& controls) = 0;
    // The picture frame's size, which "画面にフィット" fills.
    virtual EditSize pictureFrame() const = 0;
    // A size that waits: the rules hear onResizeTimer after ms milliseconds
    // unless stopResizeTimer comes first.
    virtual void startResizeTimer(int ms) = 0;
    virtual void stopResizeTimer() = 0;
    virtual void showWaitCursor(bool wait) = 0;
    // Repaints wait while the picture is reloaded and fitted.
    virtual void holdUpdates(bool hold) = 0;
    // Asks the desktop to open the manual; false when no viewer takes it.
    virtual bool openManual(const std::string& path) = 0;
};
