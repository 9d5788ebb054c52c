/*
 * Adds, edits and deletes the sound's markers and selects the stretch between two of them. Editing
 * and deleting act on the tag that SetPopupMarker recorded, so it must be called before them.
 * Adding and editing share the dialog's unit, which is kept from one run to the next. After a
 * marker command has gone through, the document updates its views.
 */
#include "ui/view/ViewMarkerCommands.h"

#include <algorithm>

#include "document/SoundDoc.h"
#include "ui/app/CommandIds.h"
#include "ui/dialogs/MarkerDialog.h"
#include "ui/view/SoundView.h"

namespace velar {
namespace {

MarkerDialogSound SoundFacts(const CDocSound& sound)
{
    return {sound.GetFrameCount(), sound.GetDuration(), sound.GetSamplesPerSec()};
}

} // namespace

CViewMarkerCommands::CViewMarkerCommands(CSoundView& view) : m_view(view)
{
    OnCommand(ID_EDIT_DROP_MARKER, [this] { DropMarker(); });
    OnCommand(ID_MARKER_ADD, [this] { AddMarker(); });
    OnCommand(ID_MARKER_EDIT, [this] { EditMarker(); });
    OnCommand(ID_MARKER_DELETE, [this] { DeleteMarker(); });
}

void CViewMarkerCommands::DropMarker()
{
    m_view.GetDocument().Sound().AddMarker(m_view.GetCursor(), kNewMarkerText, 0);
    // The markers belong to the sound: every window on it shows the change.
    m_view.GetDocument().UpdateAllViews();
}

void CViewMarkerCommands::AddMarker()
{
    CDocSound& sound = m_view.GetDocument().Sound();
    const MarkerDialogSound facts = SoundFacts(sound);
    CMarkerDlg dialog(QString::fromLatin1(kNewMarkerText), m_view.GetCursor(), m_nUnit, facts, &m_view);
    if (dialog.exec() != QDialog::Accepted) return;
    // Stored first, because the location text is read in the unit the user ended with.
    m_nUnit = dialog.GetUnit();
    int frame = 0;
    // A location that names no frame adds no marker, though the chosen unit is still remembered.
    if (CMarkerDlg::LocationFrame(m_nUnit, dialog.LocationText(), facts, frame))
        sound.AddMarker(frame, dialog.Name().toStdString(), 0);
    m_view.GetDocument().UpdateAllViews();
}

void CViewMarkerCommands::EditMarker()
{
    CDocSound& sound = m_view.GetDocument().Sound();
    const MarkerRecord* marker = m_bPopupMarker ? sound.Markers().Find(m_nPopupMarker) : nullptr;
    // Covers both a click beside the tags and a marker that is no longer in the list.
    if (!marker) return;
    const MarkerDialogSound facts = SoundFacts(sound);
    // Number, position and length are copied before the dialog runs, so nothing after it depends
    // on the marker pointer. The length goes back unchanged, as the dialog does not offer it.
    const uint32_t number = marker->number;
    int frame = static_cast<int>(marker->position);
    const int length = static_cast<int>(marker->regionLength);
    CMarkerDlg dialog(QString::fromStdString(marker->text), frame, m_nUnit, facts, &m_view);
    if (dialog.exec() != QDialog::Accepted) return;
    m_nUnit = dialog.GetUnit();
    // A location that names no frame of the sound leaves the marker where it was.
    CMarkerDlg::LocationFrame(m_nUnit, dialog.LocationText(), facts, frame);
    sound.EditMarker(number, frame, dialog.Name().toStdString(), length);
    m_view.GetDocument().UpdateAllViews();
}

void CViewMarkerCommands::DeleteMarker()
{
    if (!m_bPopupMarker) return;
    m_view.GetDocument().Sound().RemoveMarker(m_nPopupMarker);
    // The number now names a deleted marker; without this a second "Delete" or "Edit" would go on
    // using it until the next right click.
    m_bPopupMarker = false;
    m_view.GetDocument().UpdateAllViews();
}

void CViewMarkerCommands::SelectBetweenMarkers(int frame)
{
    const CDocSound& sound = m_view.GetDocument().Sound();
    // Held to the length because a column past the end of the data converts to a frame beyond it.
    const int f = std::clamp(frame, 0, sound.GetFrameCount());
    m_view.SetSelection(sound.PrevMarkerFrame(f), sound.NextMarkerFrame(f));
}

} // namespace velar
