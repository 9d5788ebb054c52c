#pragma once
#include <string>

namespace velar {

class ClipWave;
class CSoundDoc;
class CWaveBuffer;
class IDocumentHost;

/// The question and the dialog a paste may need before the clipboard's wave fits a sound; the
/// editor's windows answer them (tests answer them too).
class IPasteQuestions {
public:
    virtual ~IPasteQuestions() = default;
    /// The warning that the formats differ (kFormatQuestion, caption kFormatQuestionCaption,
    /// OK and Cancel): true for OK.
    virtual bool ConfirmFormat() = 0;
    /// The "Convert Channel Type" dialog for a wave of storeChannels channels: false for
    /// Cancel, else true with mode 0 left, 1 right, 2 both (a mono wave) or mix (a stereo one).
    virtual bool ChooseChannelMode(int storeChannels, int& mode) = 0;
};

inline constexpr const char* kFormatQuestion = "원본 포맷과 같지 않습니다...";
inline constexpr const char* kFormatQuestionCaption = "경고";

/// False when the store's rate, channels and bits all equal the sound's, or when the user
/// cancels the question. On OK the store takes the sound's rate (relabelled, not resampled) and
/// then its bits; true.
bool ConfirmClipboardFormat(ClipWave& store, const CWaveBuffer& sound, IPasteQuestions& ask);

/// What every paste does first: reads the clipboard's wave with its samples, asks about a
/// format that differs, and brings the store to the sound's rate, bits and channels. False
/// when there is nothing to paste, when the user cancels, or when a conversion was refused.
/// message receives the status bar's line: why an image on the clipboard was refused, or on
/// success what converting a wave stored otherwise changed (ClipWave::ConversionNotice);
/// empty when there is nothing to say.
bool PrepareClipboardPaste(ClipWave& store, const CWaveBuffer& sound, IPasteQuestions& ask, std::string* message = nullptr);

// The paste family. Positions are frames of the sound, held to it; the store must fit the
// sound (FitsSound), else nothing is pasted. Each works through the sound's range operations,
// which keep the summary and markers in step and mark it modified.

/// Inserts the store's frames (the first maxFrames of them when that is not 0 and fewer)
/// before frame. Returns the frame after them, or −1 when nothing was inserted (the memory was
/// refused, which is shown, or the store does not fit).
int InsertClipboard(CWaveBuffer& sound, const ClipWave& store, int frame, int maxFrames = 0);
/// Replaces startFrame … endFrame − 1 with copies copies of the store one after the other, in
/// one step (with an empty range: inserts them). Returns the frame after the last copy, or −1
/// as for InsertClipboard, when nothing changed.
int ReplaceWithClipboard(CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame, int copies);
/// Copies the store over startFrame … endFrame − 1, as far as either reaches; the length
/// stays. Returns the frame after the copy, 0 when the store is not valid.
int PasteOverwrite(CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame);
/// Fills startFrame … endFrame − 1 with copies of the store, the last cut off at endFrame.
void PasteBlockOverwrite(CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame);
/// Writes as many whole copies of the store as fit into startFrame … endFrame − 1, one after
/// the other from startFrame; the rest keeps its samples. Returns the number of copies.
int PasteBlockCopy(CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame);
/// How many copies PasteBlockCopy would write there (0: the block is too small for one, or the
/// store does not fit the sound), asked before the sound is touched.
int BlockCopies(const CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame);
/// The sound becomes the store's wave: its format and samples, no markers, a new summary;
/// marked modified. False (the sound as it was) when the store is not valid or the memory is
/// refused.
bool PasteNew(CWaveBuffer& sound, const ClipWave& store);

/// "Paste N&ew": a new document titled title whose sound is the store's wave (PasteNew),
/// marked modified, with no undo steps, handed to the host for its window. nullptr when the
/// store is not valid, the memory was refused or the host made no window.
CSoundDoc* PasteIntoNewDocument(IDocumentHost& host, const ClipWave& store, const std::string& title);

/// Mixes the store into the region from startFrame, lengthFrames long (0: as long as the
/// store), with constant gains (linear: 1 leaves a level as it is); see CWaveBuffer::MixFrames.
/// False when nothing changed (a sound without frames, a store that does not fit).
bool MixClipboard(CWaveBuffer& sound, const ClipWave& store, double clipGain, double destGain, int startFrame, int lengthFrames);
/// The same with linear ramps: the store's gain runs from clipStart to clipEnd over the store's
/// samples; the sound's from destStart to destEnd over the region's samples (lengthFrames ×
/// channels), or without a length over the store's samples or those up to the sound's end,
/// whichever are fewer.
bool CrossfadeClipboard(CWaveBuffer& sound, const ClipWave& store, double clipStart, double clipEnd, double destStart, double destEnd,
                        int startFrame, int lengthFrames);

} // namespace velar
