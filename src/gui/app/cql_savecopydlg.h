#pragma once

// The progress dialog of the save: an animation of files being copied, the
// name of the wallpaper at work, from which folder to which it goes, a
// progress bar and Cancel.

#include "app/cqlprogressdlg.h"

class CQL_SaveCopyDlg : public CQLProgressDlg {
    Q_OBJECT

public:
    // programFolder: where the animation file lies.
    explicit CQL_SaveCopyDlg(const std::string& programFolder, QWidget* parent = nullptr);
};
