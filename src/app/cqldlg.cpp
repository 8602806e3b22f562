#include "app/cqldlg.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "app/settingsfile.h"

namespace {

constexpr int kWizardWidth = 716;
constexpr int kWizardHeight = 509;

}  // namespace

CQLDlg::CQLDlg(const AppLocations& locations, QWidget* parent)
    : QDialog(parent), m_startup(locations) {
    setWindowTitle(QStringLiteral(" Quillane "));
    setFixedSize(kWizardWidth, kWizardHeight);

    auto* exitButton = new QPushButton(QStringLiteral("終了"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    exitButton->setGeometry(kWizardWidth - 96, kWizardHeight - 40, 84, 28);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QDialog::reject);

    m_startup.initialise(SettingsFile::program());
}
