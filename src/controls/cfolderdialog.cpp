/*
 * Builds a modal folder chooser around the tree's current index: the OK button's state, the parent
 * of a new folder and the returned path are all read from it. DoModal preselects a start folder
 * and runs the dialog, after which GetFolderPath gives the choice. Cancelling leaves the index in
 * place, so the result of DoModal must be checked before the path is used.
 */
#include "controls/cfolderdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "util/fileutil.h"

namespace {

// Older systems named the new-folder button differently.
QString newFolderCaption()
{
    return GetOsKind() < 9 ? QStringLiteral("新規フォルダ")
                           : QStringLiteral("新しいフォルダーの作成(&M)");
}

}  // namespace

CFolderDialog::CFolderDialog(const QString& prompt, QWidget* parent)
    : QDialog(parent),
      m_prompt(new QLabel(prompt, this)),
      m_tree(new QTreeView(this)),
      m_model(new QFileSystemModel(this)),
      m_newFolder(new QPushButton(newFolderCaption(), this)),
      m_ok(new QPushButton(QStringLiteral("選択"), this)),
      m_cancel(new QPushButton(QStringLiteral("キャンセル"), this))
{
    setWindowTitle(QStringLiteral("　フォルダの参照　"));
    m_prompt->setWordWrap(true);

    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_tree->setModel(m_model);
    // Column 0 holds the name; size, type and date are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    m_tree->setRootIndex(m_model->index(QDir::rootPath()));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_newFolder);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(360, 420);

    m_ok->setDefault(true);
    // Nothing is selected yet; selectionChanged enables the button.
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_newFolder, &QPushButton::clicked, this, &CFolderDialog::makeNewFolder);
    // Must come after setModel, which gives the tree a new selection model; a connection made
    // earlier would stay with the old one.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CFolderDialog::selectionChanged);
}

QString CFolderDialog::prompt() const
{
    return m_prompt->text();
}

void CFolderDialog::setRootFolder(const QString& folder)
{
    // setRootPath makes the model watch the folder, but only the tree's root index limits what is
    // shown.
    m_model->setRootPath(folder);
    m_tree->setRootIndex(m_model->index(folder));
}

// A folder that no longer exists (a card taken out, a folder deleted) gives
// way to the home folder, so the chooser never opens at the top of the disk.
void CFolderDialog::setStartFolder(const QString& folder)
{
    QString start = folder;
    // "/media/card/" becomes "/media/card"; the size test keeps "/" from becoming empty.
    if (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    // A relative path gives way to the home folder too, even if it names an existing folder.
    if (!QFileInfo(start).isDir() || !start.startsWith(QLatin1Char('/')))
        start = QDir::homePath();
    const QModelIndex index = m_model->index(start);
    if (!index.isValid())
        return;
    // Changing the current index also enables OK, through selectionChanged.
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_tree->expand(index);
}

int CFolderDialog::DoModal(const QString& startFolder)
{
    setStartFolder(startFolder);
    return exec() == QDialog::Accepted ? 1 : 0;
}

QString CFolderDialog::GetFolderPath() const
{
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? m_model->filePath(index) : QString();
}

void CFolderDialog::selectionChanged()
{
    m_ok->setEnabled(m_tree->currentIndex().isValid());
}

// Makes "新しいフォルダー" (numbered when taken) in the selected folder and
// lets the user name it at once.
void CFolderDialog::makeNewFolder()
{
    const QModelIndex parentIndex = m_tree->currentIndex();
    if (!parentIndex.isValid())
        return;
    const QDir parent(m_model->filePath(parentIndex));
    const QString base = QStringLiteral("新しいフォルダー");
    QString name = base;
    // Numbering starts at 2, and files count as taken names too: with the base name and "(2)"
    // present, "(3)" is used.
    for (int n = 2; parent.exists(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    // Made through the model, so that the new folder's index comes back at once; it is invalid if
    // the folder could not be made.
    const QModelIndex created = m_model->mkdir(parentIndex, name);
    if (!created.isValid())
        return;
    m_tree->expand(parentIndex);
    m_tree->setCurrentIndex(created);
    m_tree->edit(created);
}
