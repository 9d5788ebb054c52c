#include "ui/app/DocCommands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/SoundApp.h"
#include "ui/edit/ClipboardContentsCommand.h"
#include "ui/effects/EffectCommands.h"
#include "ui/scene/Sound3DCommands.h"

namespace velar {

CDocCommands::CDocCommands(CChildFrame& frame) : m_frame(frame)
{
    OnCommand(ID_FILE_SAVE, [this] { DoSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { SaveAs(); });
    OnCommand(ID_FILE_CLOSE, [this] { m_frame.close(); });
    m_clipboard = std::make_unique<CClipboardContentsCommand>(&m_frame);
    AttachExtension(m_clipboard.get());
    m_effects = std::make_unique<CEffectCommands>(m_frame);
    AttachExtension(m_effects.get());
    m_sound3d = std::make_unique<CSound3DCommands>(frame);
    AttachExtension(m_sound3d.get());
}

CDocCommands::~CDocCommands()
{
    DetachExtension(m_effects.get());
    DetachExtension(m_sound3d.get());
    DetachExtension(m_clipboard.get());
}

QString CDocCommands::FileFilter()
{
    return QStringLiteral("Audio Files (*.wav *.au *.aiff *.mp3);;Wave File (*.wav);;Next/Sun audio file (*.au);;"
                          "Apple audio files (*.aiff);;All Files (*)");
}

QString CDocCommands::SavePromptText(const CSoundDoc& document)
{
    return QStringLiteral("Save changes to %1?").arg(QString::fromStdString(document.GetTitle()));
}

QString CDocCommands::AskFileName(const QString& caption, const QString& proposed)
{
    QFileDialog dialog(&m_frame, caption, proposed, FileFilter());
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

bool CDocCommands::DoSave()
{
    CSoundDoc& doc = m_frame.GetDocument();
    QString path = QString::fromStdString(doc.GetPathName());
    const bool named = !path.isEmpty();
    if (!named) {
        path = AskFileName(QStringLiteral("Save As"), QString::fromStdString(doc.GetTitle()));
        if (path.isEmpty()) return false;
        if (DocumentExtension(path.toStdString()).empty()) path += QStringLiteral(".wav");
    }
    if (!doc.OnSaveDocument(path.toStdString())) return false;
    ShowSaveNote();
    if (!named) {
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
    const QString path = AskFileName(QStringLiteral("Save As"), QString::fromStdString(doc.GetTitle()));
    if (path.isEmpty()) return false;
    // The plain dialog offers no change of format: the sound is saved as it is.
    const CDocSound& sound = doc.Sound();
    const bool ok = doc.SaveAs(path.toStdString(), sound.GetChannels(), sound.GetBitsPerSample(), doc.Switches().saveMarkers != 0);
    if (ok) ShowSaveNote();
    doc.InvalidateView();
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
        return DoSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

} // namespace velar
