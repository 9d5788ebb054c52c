#pragma once
#include <QDialog>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

namespace velar {

class CFilePropertiesFormat;
class CFilePropertiesGeneral;
class CSoundDoc;
struct FileGeneralInfo;

/// "File Properties": the General page with everything known about a sound file, and for an
/// open document the Format page, which converts its sound. The sheet notes its active page
/// when it closes.
class CFilePropertiesSheet : public QDialog {
    Q_OBJECT
public:
    /// The General page only, for a file.
    CFilePropertiesSheet(QWidget* parent, const FileGeneralInfo& info);
    /// Both pages, for an open document.
    CFilePropertiesSheet(QWidget* parent, CSoundDoc& doc);

    /// The General page for a file under a dialog's cursor, modal.
    static void ShowForFile(QWidget* parent, const QString& path);
    /// "Propert&ies..." of a document: opens on the page last closed with OK and remembers
    /// the page when it closes with OK.
    static void ShowForDocument(QWidget* parent, CSoundDoc& doc);

    CFilePropertiesGeneral* GeneralPage() const { return m_general; }
    /// nullptr without a document.
    CFilePropertiesFormat* FormatPage() const { return m_format; }
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* ApplyButton() const { return m_apply; }
    void SetActivePage(int index);
    int ActivePage() const { return m_nActivePage; }

    void accept() override;
    void done(int result) override;

private:
    void Build(const FileGeneralInfo& info);
    void Apply();

    CSoundDoc* m_pDoc = nullptr;
    QTabWidget* m_tabs = nullptr;
    CFilePropertiesGeneral* m_general = nullptr;
    CFilePropertiesFormat* m_format = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_apply = nullptr;
    int m_nActivePage = 0;
};

} // namespace velar
