#pragma once
#include <QDialog>
#include <QStringList>

#include "document/SampleDatabase.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velar {

class CSoundPreview;

/// The sample file database, "File Sample": named fields of catalogued sound files with a
/// description, format and size each; files are added, described, moved between fields,
/// removed and listened to, and OK opens the chosen one. Every change is written at once.
class CSampleDBDialog : public QDialog {
    Q_OBJECT
public:
    /// currentField: the field to show first (the first one when it no longer exists).
    CSampleDBDialog(QWidget* parent, int currentField, CSampleDatabase database = CSampleDatabase());
    ~CSampleDBDialog() override;

    /// The field shown when OK was pressed.
    int CurrentField() const { return m_nCurrentField; }
    /// The file selected when OK was pressed; empty when no row was selected.
    const QString& ChosenPath() const { return m_chosenPath; }

    QComboBox* FieldBox() const { return m_fields; }
    QTreeWidget* FileList() const { return m_list; }
    QPushButton* Button(const char* name) const;
    CSoundPreview& Preview() const { return *m_preview; }
    const CSampleDatabase& Database() const { return m_db; }

    // The buttons' actions; the ones that need a field or a row do nothing without one.
    void AddField();
    void DeleteField();
    /// "Add" under the list: asks for files, then for each its description.
    void AddFiles();
    /// Catalogues these files in the field shown, asking for each one's description.
    void AddFiles(const QStringList& paths);
    void DeleteFile();
    void EditDescription();
    void MoveFile();
    void PlayFile();
    void StopFile();

    void accept() override;
    void done(int result) override;

private:
    QString Field() const;
    QTreeWidgetItem* SelectedRow() const;
    /// The rows of the field shown, read from its file; selects the row of that name.
    void ListFiles(const QString& select = {});
    void WriteFields();
    void Refuse(const std::string& text);
    /// Asks for a description until it can be stored; false after Cancel.
    bool AskDescription(const QString& fileName, QString& description);

    CSampleDatabase m_db;
    QComboBox* m_fields = nullptr;
    QTreeWidget* m_list = nullptr;
    CSoundPreview* m_preview = nullptr;
    int m_nCurrentField = 0;
    QString m_chosenPath;
};

} // namespace velar
