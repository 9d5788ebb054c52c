/*
 * Holds one open sound and its preview, and carries out the commands on them: open, save, record,
 * play and put processed samples back. Processed values enter the sound inside a CEditScope built
 * over the range GetSelection gives, while the preview functions replace the second sound and
 * leave the first alone. BeginRenderedResult and EndRenderedResult bracket a 3D rendering and
 * share m_rendered, which the second call releases, so a rendering that was begun needs its end
 * even when it was broken off.
 */
#include "document/SoundDoc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "audio/DeviceEvents.h"
#include "audio/DeviceSettings.h"
#include "base/FileAccess.h"
#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/DocumentHost.h"
#include "document/DocumentView.h"
#include "document/EditScope.h"
#include "document/SaveFormat.h"
#include "wave/FloatStore.h"
#include "wave/SoundFile.h"

namespace velar {
namespace {

// Why a path is no regular file that opens for reading (a folder opens too, but holds no
// sound), as the system says it; empty when it is one.
std::string WhyUnreadable(const std::string& path)
{
    std::string reason;
    std::FILE* f = OpenRegularFile(path, reason);
    // On failure OpenRegularFile has filled in the reason. A file that opens is closed again at
    // once, since only the answer is wanted.
    if (!f) return reason;
    std::fclose(f);
    return {};
}

} // namespace

std::string DocumentExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot before the file name belongs to a folder: in "/a.b/tone" the dot is at 2 and the name
    // starts at 5, so there is no extension.
    if (dot == std::string::npos || dot < nameStart) return {};
    std::string ext = path.substr(dot);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

CSoundDoc::CSoundDoc() : m_sound(std::make_unique<CDocSound>()), m_preview(std::make_unique<CDocSound>())
{
    m_undo.SetMaxRecords(CUndoManager::kDocumentDepth);
    ReadOptions();
    SetRoutingFlag(true);
}

CSoundDoc::~CSoundDoc() = default;

void CSoundDoc::ReadOptions()
{
    ApplyDeviceSettings(*m_sound);
    m_switches.Read();
}

// Sets the document's own strings only; the path kept in the sound is not touched here.
void CSoundDoc::SetPathName(const std::string& path)
{
    m_strPathName = path;
    const size_t slash = path.find_last_of('/');
    m_strTitle = slash == std::string::npos ? path : path.substr(slash + 1);
}

void CSoundDoc::AddView(IDocumentView* view)
{
    // Null and views already attached are ignored, so a view is told of a change once. The order
    // of attaching decides which view is first.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CSoundDoc::RemoveView(IDocumentView* view) { std::erase(m_views, view); }

void CSoundDoc::InvalidateView()
{
    if (IDocumentView* view = GetFirstView()) view->InvalidateView();
}

void CSoundDoc::UpdateAllViews()
{
    // A view may go away while another repaints (a nested loop), so walk a copy.
    const std::vector<IDocumentView*> views = m_views;
    // The pointer is looked up in m_views again before it is used, because an earlier view's
    // repaint may have removed it. A view added during the walk is not told.
    for (IDocumentView* view : views)
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) view->OnSoundChanged();
}

void CSoundDoc::GetSelection(int& startFrame, int& endFrame) const
{
    startFrame = m_pEditScope ? m_pEditScope->SelStart() : 0;
    endFrame = m_pEditScope ? m_pEditScope->SelEnd() : 0;
}

bool CSoundDoc::OnNewDocument(const NewSoundFormat* format)
{
    // Without a format the sound stays as the constructor made it.
    if (!format) return true;
    if (!m_sound->Create(format->channels, format->bitsPerSample, format->samplesPerSec, 0)) return false;
    m_sound->Peaks().UpdateFrom(0);
    return true;
}

bool CSoundDoc::OnOpenDocument(const std::string& path)
{
    if (const std::string why = WhyUnreadable(path); !why.empty()) {
        ShowMessage(Format("Cannot open the file %s. (%s)", path.c_str(), why.c_str()));
        return false;
    }
    if (!ReadSoundFile(path, *m_sound)) return false;
    m_sound->SetModified(false);

    if (m_switches.openAndMaximize && GetFirstView()) GetFirstView()->MaximizeFrame();
    if (m_switches.openAndPlay) {
        // Stopping comes before PlayWhole, or it could silence the sound just started.
        if (m_pHost) m_pHost->StopActivePlayback();
        PlayWhole(*m_sound);
    }
    return true;
}

bool CSoundDoc::OnSaveDocument(const std::string& path) { return SaveSoundFile(*m_sound, path, m_switches.saveMarkers != 0); }

bool CSoundDoc::SaveAs(std::string path, const SaveChoice& choice, bool saveMarkers)
{
    // Stored even if the save then fails; OnSaveDocument uses this switch for later saves.
    m_switches.saveMarkers = saveMarkers ? 1 : 0;
    // The extension picks the writer, so it must be there before the save: "tone" becomes
    // "tone.WAV".
    if (DocumentExtension(path).empty()) path += ".WAV";
    return SaveConvertedCopy(*m_sound, path, choice, saveMarkers);
}

void CSoundDoc::OnCloseDocument()
{
    if (m_sound->IsPlaying() || m_sound->IsPausing())
        m_sound->Stop(false);
    else if (m_sound->IsRecording())
        m_sound->StopRecording();
    SetRoutingFlag(false);
}

bool CSoundDoc::StartRecording()
{
    // A second start would store an undo step of a sound that is still being recorded.
    if (m_sound->IsRecording()) return false;
    // The result is not checked: recording starts even when no step could be stored.
    if (m_sound->HasData()) RecordUndoStep(m_undo, *m_sound, m_switches.keepUndoSteps != 0);
    return m_sound->StartRecording();
}

void CSoundDoc::WriteFloatPairs(std::span<const float> values, bool play, int count, bool stereo16)
{
    {
        int start = 0, end = 0;
        GetSelection(start, end);
        // The inner block ends this scope before PlayWhole runs. The && matters too: scope.Sound()
        // is reached only once FitsWriteBack has accepted the values.
        CEditScope scope(*this, CEditScope::kNoUndoStep, start, end);
        // Values that do not fit are refused before the edit takes its undo step.
        if (FitsWriteBack(*m_sound, scope.SelStart(), scope.SelEnd(), values, count, stereo16) &&
            WriteBackFloats(scope.Sound(), scope.SelStart(), scope.SelEnd(), values, count, stereo16))
            scope.SamplesWritten(scope.Start());
    }
    if (play) PlayWhole(*m_sound);
    m_sound->SetModified(true);
}

CWaveBuffer* CSoundDoc::BeginRenderedResult(bool applyToSound, int frames)
{
    // A mono sound is rendered into the preview even when applyToSound is set. The preview must
    // then stop playing before Begin prepares it for new frames. EndRenderedResult asks
    // m_rendered.IntoSound() instead, so both tests have to agree.
    const bool intoPreview = !(applyToSound && m_sound->GetChannels() == 2);
    if (intoPreview && (m_preview->IsPlaying() || m_preview->IsPausing())) m_preview->Stop(true);
    return m_rendered.Begin(*m_sound, *m_preview, applyToSound, frames);
}

void CSoundDoc::EndRenderedResult(bool complete, bool play)
{
    if (m_rendered.IntoSound()) {
        if (complete) {
            {
                int start = 0, end = 0;
                GetSelection(start, end);
                CEditScope scope(*this, CEditScope::kNoUndoStep, start, end);
                // The range is taken from the scope, as start and end are just 0 and 0 when no
                // edit is open.
                const int from = scope.Start(), to = scope.End();
                if (m_rendered.FitsInto(*m_sound, from, to) && m_rendered.CopyInto(scope.Sound(), from, to)) scope.SamplesWritten(from);
            }
            if (play) PlayWhole(*m_sound);
            m_sound->SetModified(true);
        }
    } else if (!complete) {
        // A rendering broken off leaves an empty preview at the sound's rate, not half a result.
        // One meant for the sound leaves the sound untouched.
        m_preview->Create(2, 16, m_sound->GetRate(), 0);
    } else if (play) {
        PlayWhole(*m_preview);
    }
    m_rendered.Release();
}

void CSoundDoc::MakePreview(std::span<const float> values, bool play, int frames, bool stereo16)
{
    if (m_preview->IsPlaying() || m_preview->IsPausing()) m_preview->Stop(true);
    // On failure nothing is played, and the preview that was playing stays stopped.
    if (!MakeFloatPreview(*m_preview, *m_sound, values, frames, stereo16)) return;
    if (play) PlayWhole(*m_preview);
}

void CSoundDoc::PreviewFloatPairs(std::span<const float> values, bool play, int count, bool stereo16)
{
    // With stereo16 two values make a frame, so 1000 values give 500 frames; a count of 0 takes
    // the sound's frame count.
    const int channels = stereo16 ? 2 : m_sound->GetChannels();
    MakePreview(values, play, count != 0 ? count / channels : m_sound->GetFrameCount(), stereo16);
}

void CSoundDoc::PreviewFloatFrames(std::span<const float> values, bool play, int count, bool stereo16)
{
    // Divides by the sound's own channels even with stereo16: for a mono sound a count of 1000
    // means 1000 frames, where PreviewFloatPairs would make 500. The lower bound of 1 avoids
    // dividing by zero when the sound has no channels.
    const int own = std::max(1, m_sound->GetChannels());
    MakePreview(values, play, count != 0 ? count / own : m_sound->GetFrameCount(), stereo16);
}

CSoundDoc* CSoundDoc::NewDocumentFromPreview(const std::string& prefix, int number)
{
    if (!m_pHost) return nullptr;
    auto doc = std::make_unique<CSoundDoc>();
    doc->Sound().CopyFrom(*m_preview);
    // A copy that failed is noticed by its frame count; the new document is then destroyed on
    // return.
    if (doc->Sound().GetFrameCount() != m_preview->GetFrameCount()) {
        ShowMessage("Memory Allocation Failure.");
        return nullptr;
    }
    doc->Sound().Peaks().Build();
    doc->SetTitle(prefix + std::to_string(number));
    doc->SetSoundModified(true);
    // Ownership passes to the host, so callers must not delete the pointer returned.
    return m_pHost->AdoptDocument(std::move(doc));
}

void CSoundDoc::PlayWhole(CDocSound& sound)
{
    // Looping is turned off first, so a loop set for an earlier play does not carry over.
    sound.SetLoop(false);
    sound.Play(0);
}

} // namespace velar
