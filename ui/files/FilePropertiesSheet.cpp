/*
 * Shows the properties of a sound file, or of an open document, as a tabbed dialog. Both
 * constructors go through Build, which adds the Format page and the Apply button only when there
 * is a document. That page's modified signal enables Apply, and OK applies whatever is still
 * pending before the dialog closes. The two static methods gather the facts, run the dialog and,
 * for a document, remember the page.
 */
#include "ui/files/FilePropertiesSheet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "document/FileProperties.h"
#include "document/SoundDoc.h"
#include "ui/files/FilePropertiesFormat.h"
#include "ui/files/FilePropertiesGeneral.h"

namespace velar {

CFilePropertiesSheet::CFilePropertiesSheet(QWidget* parent, const FileGeneralInfo& info) : QDialog(parent) { Build(info); }

// m_pDoc is set before Build runs, because Build decides by it whether there is a Format page.
CFilePropertiesSheet::CFilePropertiesSheet(QWidget* parent, CSoundDoc& doc) : QDialog(parent), m_pDoc(&doc)
{
    Build(GeneralInfoOfDocument(doc));
}

void CFilePropertiesSheet::Build(const FileGeneralInfo& info)
{
    setObjectName(QStringLiteral("FilePropertiesSheet"));
    setWindowTitle(QStringLiteral("File Properties"));
    m_tabs = new QTabWidget(this);
    m_general = new CFilePropertiesGeneral(info, m_tabs);
    m_tabs->addTab(m_general, QStringLiteral("General"));
    QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    if (m_pDoc) {
        m_format = new CFilePropertiesFormat(*m_pDoc, m_tabs);
        m_tabs->addTab(m_format, QStringLiteral("Format"));
        buttons |= QDialogButtonBox::Apply;
    }
    m_buttons = new QDialogButtonBox(buttons, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CFilePropertiesSheet::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CFilePropertiesSheet::reject);
    // Without a document there is no Apply button and this is null. Inside the block m_format is
    // therefore known to exist.
    if ((m_apply = m_buttons->button(QDialogButtonBox::Apply))) {
        m_apply->setObjectName(QStringLiteral("ApplyButton"));
        m_apply->setEnabled(false);
        connect(m_apply, &QPushButton::clicked, this, &CFilePropertiesSheet::Apply);
        connect(m_format, &CFilePropertiesFormat::modified, this, [this] { m_apply->setEnabled(true); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
}

void CFilePropertiesSheet::SetActivePage(int index)
{
    // An index without a page falls back to the first: with General alone, 1 becomes 0.
    if (index < 0 || index >= m_tabs->count()) index = 0;
    m_tabs->setCurrentIndex(index);
}

void CFilePropertiesSheet::Apply()
{
    if (!m_format) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_format->Apply();
    QApplication::restoreOverrideCursor();
    // Nothing is pending after the conversion; the next modified signal enables the button again.
    m_apply->setEnabled(false);
}

void CFilePropertiesSheet::accept()
{
    // OK converts only if a choice was made since the last Apply, so the same change is not run
    // twice.
    if (m_format && m_format->IsModified()) Apply();
    QDialog::accept();
}

// QDialog's accept and reject both end here, so the page last shown is noted whichever way the
// dialog closes.
void CFilePropertiesSheet::done(int result)
{
    m_nActivePage = m_tabs->currentIndex();
    QDialog::done(result);
}

void CFilePropertiesSheet::ShowForFile(QWidget* parent, const QString& path)
{
    SoundFileFacts facts;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool known = ReadSoundFileFacts(path.toStdString(), facts);
    QApplication::restoreOverrideCursor();
    // A file the readers cannot tell still shows its name, size, time and attributes.
    FileGeneralInfo info = GeneralInfoOfFile(path.toStdString(), facts);
    // Facts that could only come from reading the sound are blanked, so that the page does not
    // show them for a file that was not understood.
    if (!known) {
        info.attributesText.clear();
        info.playTime.clear();
        info.format.format = WaveFormat{0, 0, 0, 0, 0, 0};
    }
    CFilePropertiesSheet sheet(parent, info);
    sheet.exec();
}

void CFilePropertiesSheet::ShowForDocument(QWidget* parent, CSoundDoc& doc)
{
    CFilePropertiesSheet sheet(parent, doc);
    sheet.SetActivePage(doc.m_nPropertyPage);
    // Only OK stores the page in the document; after Cancel the next sheet opens on the page
    // remembered before.
    if (sheet.exec() == QDialog::Accepted) doc.m_nPropertyPage = sheet.ActivePage();
}

} // namespace velar
