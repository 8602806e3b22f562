#pragma once

// The wizard: one fixed-size dialog that leads the user through the pages.

#include <QDialog>

#include "app/wizardstartup.h"

class CQLDlg : public QDialog {
    Q_OBJECT

public:
    explicit CQLDlg(const AppLocations& locations, QWidget* parent = nullptr);

    const WizardStartup& startup() const { return m_startup; }

private:
    WizardStartup m_startup;
};
