#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/WaveDeck.h"
#include "document/DocumentSwitches.h"
#include "document/SaveFormat.h"
#include "document/UndoManager.h"
#include "spatial/RenderedResult.h"
#include "spatial/SpatialDocument.h"

namespace velar {

class CEditScope;
class IDocumentHost;
class IDocumentView;

/// The class of a document's two sounds.
using CDocSound = CWaveDeck;

/// The format the "New" dialog asks for.
struct NewSoundFormat {
    int channels = 1;          ///< 1 or 2
    int bitsPerSample = 8;     ///< 8 or 16
    int samplesPerSec = 44100;
};

/// One open sound: the sound and its preview sound, the nine switches of Options.ini, the
/// choice of reader and writer by the file name's extension, and the write-back operations
/// through which effects and 3D rendering put processed samples into the sound. Window-free:
/// the windows reach it through IDocumentView (its views, each with a selection of its own)
/// and IDocumentHost (the application, which gives new documents their windows). The 3D
/// engine renders into it as an ISpatialDocument; every change of its samples goes through a
/// CEditScope, which the command opens over the selection of the view it came from.
class CSoundDoc : public ISpatialDocument {
public:
    /// Reads the switches and device settings, as every new document does, and turns the
    /// routing of device events on.
    CSoundDoc();
    ~CSoundDoc() override;
    CSoundDoc(const CSoundDoc&) = delete;
    CSoundDoc& operator=(const CSoundDoc&) = delete;

    CDocSound& Sound() { return *m_sound; }
    const CDocSound& Sound() const override { return *m_sound; }
    CDocSound& Preview() { return *m_preview; }
    const CDocSound& Preview() const { return *m_preview; }

    /// The undo store, six steps deep.
    CUndoManager& Undo() { return m_undo; }
    const CUndoManager& Undo() const { return m_undo; }

    CDocumentSwitches& Switches() { return m_switches; }
    const CDocumentSwitches& Switches() const { return m_switches; }
    /// Reads "__SOUND_WAVE_OPTIONS" (for the sound, not the preview) and the nine switches again.
    void ReadOptions();

    // --- title, path, modified state -------------------------------------------------------
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    const std::string& GetPathName() const { return m_strPathName; }
    /// Sets the path and makes its file name the title.
    void SetPathName(const std::string& path);
    /// The sound's modified mark is the one that counts.
    bool IsModified() const { return m_sound->IsModified(); }
    void SetSoundModified(bool modified) { m_sound->SetModified(modified); }

    // --- views and the host --------------------------------------------------------------------
    void SetHost(IDocumentHost* host) { m_pHost = host; }
    IDocumentHost* GetHost() const { return m_pHost; }
    /// Attaches a view; the first one attached is the sound's owner.
    void AddView(IDocumentView* view);
    void RemoveView(IDocumentView* view);
    /// The first view attached, or nullptr.
    IDocumentView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    const std::vector<IDocumentView*>& Views() const { return m_views; }
    /// Repaints the first view.
    void InvalidateView();
    /// Every view shows the sound as it now is, after an edit (OnSoundChanged).
    void UpdateAllViews();

    // --- editing ---------------------------------------------------------------------------
    /// The edit under way, or nullptr (CEditScope registers itself).
    CEditScope* OpenEditScope() const { return m_pEditScope; }
    void SetOpenEditScope(CEditScope* scope) { m_pEditScope = scope; }
    /// The range the write-back operations fill: the open edit's range; outside an edit the
    /// document has no selection of its own, and the range is the whole sound (0, 0).
    void GetSelection(int& startFrame, int& endFrame) const override;

    // --- the framework's steps -----------------------------------------------------------------
    /// A new document: an empty sound of the given format, or with none (not the New
    /// command) an empty sound without format.
    bool OnNewDocument(const NewSoundFormat* format);
    /// Reads the file with the reader its extension names; false, without a message of its
    /// own, for other extensions and when the reader fails (the reader shows its message).
    bool OnOpenDocument(const std::string& path);
    /// Writes the sound with the writer its extension names; a failure is shown.
    bool OnSaveDocument(const std::string& path);
    /// Save As after the name was chosen: ".WAV" appended when the name has no extension,
    /// then a copy of the sound in the format chosen written under that name. The sound, the
    /// document's title and path, its modified mark and its undo steps stay as they were.
    /// Returns the save's result (a failure was shown).
    bool SaveAs(std::string path, const SaveChoice& choice, bool saveMarkers);
    /// Stops playback (or else recording) and turns the routing of device events off.
    void OnCloseDocument();

    // --- recording ---------------------------------------------------------------------------
    /// Starts a recording into the sound: when the sound holds data and the keep undo steps
    /// switch is on, an undo step "Copy Sample" is stored first. False when capture does not
    /// run (no device, a device error, which was shown, or a recording already running).
    bool StartRecording();

    // --- write-back ------------------------------------------------------------------------------
    /// Puts processed values into the range of GetSelection (the whole sound when empty), through
    /// the one write-back path (wave/FloatStore.h): count values (0: the range's frame count ×
    /// channels); with stereo16 the values are pairs for two channels. Nothing is written unless
    /// the frames match the range and the sound's channels. Inside an open edit the edit learns
    /// of the change, and takes its undo step only for values that are written; outside one,
    /// the change is finished here (summary, views). The sound is marked modified either way
    /// (an edit that changed nothing then puts its mark back as it was).
    void WriteFloatPairs(std::span<const float> values, bool play, int count, bool stereo16) override;
    /// Makes the preview sound from the values: frames = count ÷ channels.
    void PreviewFloatPairs(std::span<const float> values, bool play, int count, bool stereo16) override;
    /// The same with frames = count ÷ the sound's own channels (stereo frames of a mono sound).
    void PreviewFloatFrames(std::span<const float> values, bool play, int count, bool stereo16) override;
    /// A new document holding a copy of the preview sound, titled prefix + number, marked
    /// modified and handed to the host for its window.
    void OpenPreviewAsNewDocument(const std::string& prefix, int number) override { NewDocumentFromPreview(prefix, number); }
    /// The same, returning the new document, or nullptr.
    CSoundDoc* NewDocumentFromPreview(const std::string& prefix, int number);
    /// A 3D rendering's frames, written block by block into the sound returned: kept aside
    /// until EndRenderedResult puts them into the selection through one edit, or the preview
    /// sound itself.
    CWaveBuffer* BeginRenderedResult(bool applyToSound, int frames) override;
    void EndRenderedResult(bool complete, bool play) override;

    /// The File Properties page last closed with OK.
    int m_nPropertyPage = 0;

private:
    void MakePreview(std::span<const float> values, bool play, int frames, bool stereo16);
    void PlayWhole(CDocSound& sound);

    CUndoManager m_undo;
    std::unique_ptr<CDocSound> m_sound;
    std::unique_ptr<CDocSound> m_preview;
    CDocumentSwitches m_switches;
    std::string m_strTitle;
    std::string m_strPathName;
    IDocumentHost* m_pHost = nullptr;
    std::vector<IDocumentView*> m_views;
    CEditScope* m_pEditScope = nullptr;
    CRenderedResult m_rendered;
};

/// The extension of a path as the document reads it: from the last "." of the file name (a
/// dot in a folder name does not count), upper case, with the dot; empty when there is none.
std::string DocumentExtension(const std::string& path);

} // namespace velar
