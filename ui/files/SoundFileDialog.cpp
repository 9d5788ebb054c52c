/*
 * Extends Qt's file dialog with a panel for recent folders, the current path and file properties.
 * Cursor moves and single selections both lead to SetCurrentFile(), which stores the path in the
 * read-only edit and passes a changed path to the OnCurrentFile() hook. Closing runs the
 * OnClosing() hook first, then records the used folder when a file was accepted, and only then
 * lets Qt close the dialog.
 */
#include "ui/files/SoundFileDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "settings/SettingsWriteReport.h"
#include "settings/UsedFolders.h"
#include "ui/files/FileFilters.h"
#include "ui/files/FilePropertiesSheet.h"

namespace velar {

CSoundFileDialog::CSoundFileDialog(QWidget* parent, const QString& caption, AcceptMode mode, const QString& recentLabel,
                                   const QString& moreText)
    : QFileDialog(parent, caption)
{
    // The constructor goes on to use the dialog's grid and its inner views, which a native dialog
    // would not offer. This therefore comes before any of that.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode);
    setNameFilter(SoundFileFilter());

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("FilePanel"));
    m_panel = new QGridLayout(panel);
    m_panel->setContentsMargins(0, 4, 0, 0);
    m_recent = new QComboBox(panel);
    m_recent->setObjectName(QStringLiteral("combo1028"));
    m_recent->setMinimumContentsLength(40);
    m_recent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fullPath = new QLineEdit(panel);
    m_fullPath->setObjectName(QStringLiteral("edit1007"));
    m_fullPath->setReadOnly(true);
    m_more = new QPushButton(moreText, panel);
    m_more->setObjectName(QStringLiteral("MoreButton"));
    m_more->setAutoDefault(false);
    auto* recentCaption = new QLabel(recentLabel, panel);
    // The buddy makes the mnemonic in the label move the focus to the combo box.
    recentCaption->setBuddy(m_recent);
    m_panel->addWidget(recentCaption, 0, 0);
    m_panel->addWidget(m_recent, 0, 1);
    m_panel->addWidget(new QLabel(QStringLiteral("Full Path:"), panel), 1, 0);
    m_panel->addWidget(m_fullPath, 1, 1);
    m_panel->addWidget(m_more, 1, 2);
    m_panel->setColumnStretch(1, 1);

    // Qt's own dialog lays itself out in a grid; the panel takes a row of its own below it.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());

    // Room for the list above the panel, and for the sizes and types in it.
    resize(760, 640);
    // The view is found by the object name Qt gives it, and without it the sizes are just not set.
    // The columns become 300, 90, 140 and 140 wide.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int column = 0; column < 4; ++column) details->header()->resizeSection(column, column == 0 ? 300 : column == 1 ? 90 : 140);

    // The list is kept in a member because done() hands it back when it remembers the folder of an
    // accepted file.
    m_folders = ReadUsedFolders();
    for (const std::string& folder : m_folders) m_recent->addItem(QString::fromStdString(folder));
    const QString first = m_folders.empty() ? QString() : QString::fromStdString(m_folders.front());
    setDirectory(!first.isEmpty() && QFileInfo(first).isDir() ? first : QDir::homePath());

    // The activated signal comes from the user's choice only, and also when the entry already
    // shown is picked again, which returns to that folder.
    connect(m_recent, &QComboBox::activated, this, &CSoundFileDialog::ChooseRecentFolder);
    connect(m_more, &QPushButton::clicked, this, &CSoundFileDialog::ShowProperties);
    connect(this, &QFileDialog::currentChanged, this, &CSoundFileDialog::SetCurrentFile);
    // Typing a name selects its file without making it current: a single selected file is
    // the file under the cursor too.
    if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")); list && list->selectionModel())
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list] {
            const QModelIndexList rows = list->selectionModel()->selectedRows();
            // With several files selected, or none, the current file stays what it was.
            if (rows.size() == 1) SetCurrentFile(rows.front().data(QFileSystemModel::FilePathRole).toString());
        });
}

void CSoundFileDialog::SetCurrentFile(const QString& path)
{
    // The same file can be reported by both the cursor and the selection, and this test makes the
    // hook run once for it. The edit is updated before the hook, so CurrentFile() already gives
    // the new path inside an override.
    if (path == m_fullPath->text()) return;
    m_fullPath->setText(path);
    OnCurrentFile(path);
}

QString CSoundFileDialog::CurrentFile() const { return m_fullPath->text(); }

void CSoundFileDialog::ChooseRecentFolder(int index)
{
    if (index < 0 || index >= m_recent->count()) return;
    const QString folder = m_recent->itemText(index);
    // A remembered folder that no longer exists leaves the dialog where it is.
    if (QFileInfo(folder).isDir()) setDirectory(folder);
}

void CSoundFileDialog::ShowProperties()
{
    const QString path = CurrentFile();
    // The current path may be a folder, which has no sound properties to show.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    CFilePropertiesSheet::ShowForFile(this, path);
}

void CSoundFileDialog::done(int result)
{
    // An accepting result without a selected file counts as not accepted, both for the hook and
    // for the folder list.
    const bool accepted = result == QDialog::Accepted && !selectedFiles().isEmpty();
    OnClosing(accepted);
    if (accepted) {
        CSettingsWriteReport report;
        // The first file stands for the whole selection, and its full path is passed, not its
        // folder.
        RememberUsedFolder(QFileInfo(selectedFiles().front()).absoluteFilePath().toStdString(), m_folders);
    }
    QFileDialog::done(result);
}

} // namespace velar
