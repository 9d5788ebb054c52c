/*
 * Carries out the file commands of one document window and asks the questions that go with them.
 * The handlers work on the document of the frame given at construction, and three helper command
 * targets are attached as extensions, so their commands belong to this object's map. The Save
 * command and the question before closing share DoSave, so a modified sound without a path meets
 * the same naming dialog from either side. Save As goes its own way and leaves the document's name
 * alone.
 */
#include "ui/app/DocCommands.h"

#include <QFileInfo>
#include <QMessageBox>

#include "document/FileProperties.h"
#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/SoundApp.h"
#include "ui/edit/ClipboardContentsCommand.h"
#include "ui/effects/EffectCommands.h"
#include "ui/files/FilePropertiesSheet.h"
#include "ui/files/SoundSaveDialog.h"
#include "ui/scene/Sound3DCommands.h"

namespace velar {

CDocCommands::CDocCommands(CChildFrame& frame) : m_frame(frame)
{
    OnCommand(ID_FILE_SAVE, [this] { DoSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { SaveAs(); });
    OnCommand(ID_FILE_CLOSE, [this] { m_frame.close(); });
    OnCommand(ID_FILE_PROPERTIES, [this] { CFilePropertiesSheet::ShowForDocument(&m_frame, m_frame.GetDocument()); });
    m_clipboard = std::make_unique<CClipboardContentsCommand>(&m_frame);
    AttachExtension(m_clipboard.get());
    m_effects = std::make_unique<CEffectCommands>(m_frame);
    AttachExtension(m_effects.get());
    m_sound3d = std::make_unique<CSound3DCommands>(frame);
    AttachExtension(m_sound3d.get());
}

// Detaches the helpers before the unique_ptr members delete them, so this target holds no pointer
// to a destroyed extension.
CDocCommands::~CDocCommands()
{
    DetachExtension(m_effects.get());
    DetachExtension(m_sound3d.get());
    DetachExtension(m_clipboard.get());
}

QString CDocCommands::SavePromptText(const CSoundDoc& document)
{
    return QStringLiteral("Save changes to %1?").arg(QString::fromStdString(document.GetTitle()));
}

bool CDocCommands::DoSave()
{
    CSoundDoc& doc = m_frame.GetDocument();
    QString path = QString::fromStdString(doc.GetPathName());
    // Remembered before path is filled in, because the steps after the write must still know that
    // the document started without a name.
    const bool named = !path.isEmpty();
    if (!named) {
        // The file becomes the document's own, so it holds the sound as it is.
        CSoundSaveDialog dialog(&m_frame, doc.Sound(), QString::fromStdString(DocumentFormatName(doc)), doc.Switches().saveMarkers != 0, false);
        dialog.selectFile(QString::fromStdString(doc.GetTitle()));
        if (dialog.exec() != QDialog::Accepted || dialog.ChosenPath().isEmpty()) return false;
        path = dialog.ChosenPath();
        doc.Switches().saveMarkers = dialog.SaveMarkers() ? 1 : 0;
        // A chosen "take1" becomes "take1.wav", while "take1.aiff" stays as typed.
        if (DocumentExtension(path.toStdString()).empty()) path += QStringLiteral(".wav");
    }
    if (!doc.OnSaveDocument(path.toStdString())) return false;
    ShowSaveNote();
    if (!named) {
        // The name is adopted only after the write succeeded, so a failed save leaves the document
        // unnamed and the next one asks again. Every window on the document then gets the new
        // title.
        doc.SetPathName(path.toStdString());
        if (CSoundApp* app = TheApp())
            for (CChildFrame* frame : app->FramesOf(&doc)) frame->UpdateTitle();
        m_frame.UpdateTitle();
    }
    if (CSoundApp* app = TheApp()) app->AddToRecentFileList(path);
    return true;
}

bool CDocCommands::SaveAs()
{
    CSoundDoc& doc = m_frame.GetDocument();
    CSoundSaveDialog dialog(&m_frame, doc.Sound(), QString::fromStdString(DocumentFormatName(doc)), doc.Switches().saveMarkers != 0, true);
    // A copy is most often wanted beside its sound, whichever folder was used last.
    dialog.selectFile(QString::fromStdString(doc.GetPathName().empty() ? doc.GetTitle() : doc.GetPathName()));
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenPath().isEmpty()) return false;
    const bool ok = doc.SaveAs(dialog.ChosenPath().toStdString(), dialog.Choice(), dialog.SaveMarkers());
    if (ok) ShowSaveNote();
    return ok;
}

void CDocCommands::ShowSaveNote()
{
    const std::string& note = m_frame.GetDocument().Sound().GetSaveNote();
    if (!note.empty()) m_frame.SetMessageText(QString::fromStdString(note));
}

bool CDocCommands::SaveModified()
{
    CSoundDoc& doc = m_frame.GetDocument();
    if (!doc.IsModified()) return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Sound"), SavePromptText(doc),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &m_frame);
    box.setObjectName(QStringLiteral("SavePrompt"));
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        // The save's own result decides, so cancelling the naming dialog of an unnamed sound also
        // keeps the window open.
        return DoSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

} // namespace velar
