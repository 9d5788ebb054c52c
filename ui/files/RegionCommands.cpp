/*
 * Saves the stretches between a sound's markers as separate files: a menu command asks for a name
 * pattern, and the pattern goes to the routine that writes the files. The names written go to the
 * status line and a failure goes to a message, so a run that fails after saving some files shows
 * both.
 */
#include "ui/files/RegionCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>

#include "base/MessageSink.h"
#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "wave/RegionSplit.h"

namespace velar {

CRegionCommands::CRegionCommands(CChildFrame& frame) : m_frame(frame)
{
    OnCommand(ID_FILE_SAVE_REGIONS, [this] { SaveRegions(); });
    OnUpdate(ID_FILE_SAVE_REGIONS, [this](CommandState& state) { state.enabled = m_frame.GetDocument().Sound().Markers().Count() > 0; });
}

QString CRegionCommands::ProposedPattern(const QString& path)
{
    // An empty path is treated as "sound.wav" and a missing extension as wav. The complete base
    // name keeps inner dots, so /a/take.1.wav proposes /a/take.1-%02d-%s.wav.
    const QFileInfo file(path.isEmpty() ? QStringLiteral("sound.wav") : path);
    const QString suffix = file.suffix().isEmpty() ? QStringLiteral("wav") : file.suffix();
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("-%02d-%s.") + suffix);
}

void CRegionCommands::SaveRegions()
{
    bool ok = false;
    const QString pattern = QInputDialog::getText(&m_frame, QStringLiteral("Save Regions"),
                                                  QStringLiteral("File names (%d the number, %s the marker's label):"), QLineEdit::Normal,
                                                  ProposedPattern(QString::fromStdString(m_frame.GetDocument().GetPathName())), &ok);
    if (ok && !pattern.isEmpty()) SaveRegionsTo(pattern);
}

bool CRegionCommands::SaveRegionsTo(const QString& pattern)
{
    CSoundDoc& doc = m_frame.GetDocument();
    std::vector<SavedRegion> saved;
    std::string error;
    // The namespace has to be spelled out, because the member SaveRegions hides the free function
    // of that name here.
    const bool ok = velar::SaveRegions(doc.Sound(), pattern.toStdString(), doc.Switches().saveMarkers != 0, saved, error);
    if (!saved.empty()) {
        QString text = QStringLiteral("Saved %1 region%2: %3").arg(saved.size()).arg(saved.size() == 1 ? "" : "s").arg(QFileInfo(QString::fromStdString(saved.front().path)).fileName());
        // Only the first and last names are shown, however many files lie between them.
        if (saved.size() > 1) text += QStringLiteral(" … ") + QFileInfo(QString::fromStdString(saved.back().path)).fileName();
        if (!saved.front().note.empty()) text += QStringLiteral(". ") + QString::fromStdString(saved.front().note);
        m_frame.SetMessageText(text);
    }
    if (!ok) ShowMessage("Cannot save the regions: " + error);
    return ok;
}

} // namespace velar
