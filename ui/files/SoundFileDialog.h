#pragma once
#include <QFileDialog>
#include <vector>
#include <string>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace velar {

/// What the program's open and save dialogs share: Qt's own file dialog (the same on every
/// desktop) with the filters of the table of formats and a panel of the program's below the
/// file list: the recently used folders, the full path of the file under the cursor and a
/// button for its File Properties. The dialog starts in the most recent folder; accepting a
/// file puts its folder first in "Used Folder".
class CSoundFileDialog : public QFileDialog {
    Q_OBJECT
public:
    /// recentLabel and moreText are the two dialogs' own spellings of the same controls.
    CSoundFileDialog(QWidget* parent, const QString& caption, AcceptMode mode, const QString& recentLabel, const QString& moreText);

    QComboBox* RecentBox() const { return m_recent; }
    QLineEdit* FullPathEdit() const { return m_fullPath; }
    QPushButton* MoreButton() const { return m_more; }
    /// The file under the cursor ("Full Path:"); empty before there is one.
    QString CurrentFile() const;

    /// Makes a file (or a folder) the one under the cursor, as moving the cursor to it does.
    void SetCurrentFile(const QString& path);
    /// Chooses a folder of the recent-folder box: the dialog changes to it.
    void ChooseRecentFolder(int index);

protected:
    /// The panel's grid: row 0 holds the recent folders, row 1 the full path; the dialogs add
    /// their own rows from row 2, in columns 0 (labels) and 1.
    QGridLayout* Panel() const { return m_panel; }
    /// The file under the cursor changed (a file or a folder).
    virtual void OnCurrentFile(const QString& path) { Q_UNUSED(path); }
    /// Closing in any way; accepted says whether files were accepted.
    virtual void OnClosing(bool accepted) { Q_UNUSED(accepted); }
    void done(int result) override;

private:
    void ShowProperties();

    QGridLayout* m_panel = nullptr;
    QComboBox* m_recent = nullptr;
    QLineEdit* m_fullPath = nullptr;
    QPushButton* m_more = nullptr;
    std::vector<std::string> m_folders;
};

} // namespace velar
