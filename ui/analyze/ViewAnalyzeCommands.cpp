/*
 * Ties the Spectrum command to its window, which belongs to the view and deletes itself when
 * closed.
 */
#include "ui/analyze/ViewAnalyzeCommands.h"

#include "document/SoundDoc.h"
#include "ui/analyze/SpectrumDialog.h"
#include "ui/app/CommandIds.h"
#include "ui/view/SoundView.h"

namespace velar {

CViewAnalyzeCommands::CViewAnalyzeCommands(CSoundView& view) : m_view(view)
{
    OnCommand(ID_ANALYZE_SPECTRUM, [this] { ShowSpectrum(); });
    OnUpdate(ID_ANALYZE_SPECTRUM, [this](CommandState& s) { s.enabled = m_view.GetDocument().Sound().GetFrameCount() > 0; });
}

CSpectrumDialog* CViewAnalyzeCommands::ShowSpectrum()
{
    // Repeated here because this method is public and can be called without asking the updater.
    if (m_view.GetDocument().Sound().GetFrameCount() <= 0) return nullptr;
    auto* dialog = new CSpectrumDialog(m_view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

} // namespace velar
