#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectProcessor.h"

namespace velar {

class CSoundDoc;
class CWaveBuffer;
class IProgressReporter;

/// How a run of an effect ended.
enum class EffectOutcome {
    Done,      ///< the result was computed (and, for a document, written)
    Cancelled, ///< the user stopped it; nothing was written
    NoMemory,  ///< the work arrays were refused; nothing was written
    Empty,     ///< the range holds no frames; nothing to do
};

/// The text shown when an effect finds no frames to change.
inline constexpr const char* kNoFramesText = "The sound has no samples to change.";

/// Makes the processor of an effect for a sound and range; nullptr (with the reason in
/// why) when the effect cannot run on it.
using EffectFactory = std::function<std::unique_ptr<CEffectProcessor>(const EffectFormat& format, std::string& why)>;

/// The format of a sound with a range of frames frames.
EffectFormat EffectFormatOf(const CWaveBuffer& sound, int frames);

/// Runs the processor over frames firstFrame … firstFrame + frames of the sound (which it
/// does not change), from a fresh start. out receives frames × channels interleaved values,
/// levelled and rounded as the processor says, ready for the write-back. Each block moves the
/// progress; with cancellable set, CheckCancel is asked after each block and a cancel ends
/// the run.
EffectOutcome RunEffect(const CWaveBuffer& sound, int firstFrame, int frames, CEffectProcessor& processor,
                        IProgressReporter& progress, bool cancellable, std::vector<float>& out);

/// The same, the result going straight back into the sound (the command-line tool's copy). A
/// cancel leaves the range partly changed.
EffectOutcome RunEffectInPlace(CWaveBuffer& sound, int firstFrame, int frames, CEffectProcessor& processor,
                               IProgressReporter& progress, bool cancellable);

/// An effect applied to frames selStart … selEnd of the document's sound (the selection of the
/// view the command came from; equal ends: the whole sound) as one edit: the result is computed
/// first, then the undo step "Copy Sample" is taken when the document keeps steps, the result
/// is written back through the document, the summary and views are brought up to date and the
/// sound is marked modified. A run that is cancelled, finds no memory or no frames, or whose
/// factory refuses the sound (its reason is shown) leaves no trace, in the sound or in the undo
/// store; all but a cancel say so.
EffectOutcome ApplyEffect(CSoundDoc& doc, int selStart, int selEnd, const EffectFactory& factory, IProgressReporter& progress,
                          bool cancellable);

} // namespace velar
