/*
 * Runs an effect's processor over a range of a sound, block by block, and delivers the result as
 * an interleaved array, straight back into the sound, or as one document edit. A single loop
 * serves them all: it loads a block, lets the processor change it in place and hands it to the
 * caller's function for keeping or storing. A levelled result needs the peaks of the whole run, so
 * it is held complete until the loop has ended. Levelling comes before rounding, and rounding
 * before the store. The document edit is built on the array version, so the sound is written only
 * after a run that ended as Done.
 */
#include "effects/EffectRun.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "base/LargeBlock.h"
#include "base/MessageSink.h"
#include "base/ProgressReporter.h"
#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "wave/FloatStore.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// Long enough that the per-block work is noise, short enough that a cancel is seen at once.
constexpr int kBlockFrames = 16384;

// The block's channels into their places among the interleaved values.
void Interleave(const CFloatBlock& block, float* to)
{
    const int n = block.Frames();
    if (block.Channels() == 1) {
        std::copy(block.Channel(0), block.Channel(0) + n, to);
        return;
    }
    const float* l = block.Channel(0);
    const float* r = block.Channel(1);
    // Stereo frame i takes places 2i and 2i + 1: frame 3 goes to 6 (left) and 7 (right).
    for (int i = 0; i < n; ++i) {
        to[2 * i] = l[i];
        to[2 * i + 1] = r[i];
    }
}

// The limits follow the sound's width, so values past full scale are held there: in a 16-bit sound
// 40000 becomes 32767.
void Round(const CWaveBuffer& sound, float* values, size_t n)
{
    const bool wide = sound.GetBitsPerSample() == 16;
    RoundSampleValues(values, n, wide ? -32768 : -128, wide ? 32767 : 127);
}

// The levelling of the whole result: a factor per channel, or the input itself again.
void Level(const CWaveBuffer& sound, int firstFrame, const CEffectProcessor& processor, const EffectPeaks& peaks,
           std::vector<float>& out)
{
    const int channels = sound.GetChannels();
    float factors[2] = {1.0f, 1.0f};
    processor.LevelFactors(peaks, factors);
    const size_t frames = out.size() / static_cast<size_t>(channels);
    for (int c = 0; c < channels; ++c) {
        if (factors[c] != CEffectProcessor::kKeepInput) continue;
        // The restored input must not be scaled again below, where kKeepInput (-1) would turn it
        // upside down.
        factors[c] = 1.0f;
        // The input can still be read here because the run wrote only to out, never to the sound.
        for (size_t i = 0; i < frames; ++i)
            out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<float>(sound.GetSample(c, firstFrame + static_cast<int>(i)));
    }
    if (factors[0] == 1.0f && factors[1] == 1.0f) return;
    float* v = out.data();
    if (channels == 1) {
        for (size_t i = 0; i < frames; ++i) v[i] *= factors[0];
    } else {
        const float l = factors[0], r = factors[1];
        for (size_t i = 0; i < frames; ++i) {
            v[2 * i] *= l;
            v[2 * i + 1] *= r;
        }
    }
}

// The loop every run shares: block after block from the sound through the processor, each
// handed to take(block, frames done before it); the peaks noted when the result is levelled.
template <class Take>
EffectOutcome RunBlocks(const CWaveBuffer& sound, int firstFrame, int frames, CEffectProcessor& processor,
                        IProgressReporter& progress, bool cancellable, EffectPeaks& peaks, Take take)
{
    const int channels = sound.GetChannels();
    CFloatBlock block;
    // Sized for the largest block of the run; a range shorter than kBlockFrames gets a block of
    // just its own length.
    if (!block.Allocate(sound.GetRate(), sound.GetBitsPerSample(), channels, std::min(frames, kBlockFrames)))
        return EffectOutcome::NoMemory;
    // A processor may have run before; its state has to match the range's first frame.
    processor.Restart();
    const bool levels = processor.Levels();
    progress.SetPercent(0);
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlockFrames, frames - done);
        // Only the last block can be shorter: 40000 frames run as 16384, 16384 and 7232.
        // Processors take their frame count from the block, so its size must be exact.
        if (n != block.Frames()) block.Allocate(sound.GetRate(), sound.GetBitsPerSample(), channels, n);
        block.LoadFrames(sound, firstFrame + done);
        // The input peak has to be taken before Process, which overwrites the block with the
        // result.
        if (levels)
            for (int c = 0; c < channels; ++c) peaks.in[c] = std::max(peaks.in[c], PeakOf(block.Channel(c), n));
        processor.Process(block);
        if (levels)
            for (int c = 0; c < channels; ++c) peaks.out[c] = std::max(peaks.out[c], PeakOf(block.Channel(c), n));
        // The block is reused on the next pass, so take must copy out what it needs before it
        // returns.
        take(block, done);
        done += n;
        // Widened to 64 bits because done * 100 would overflow an int beyond 21,474,836 frames,
        // about eight minutes at 44.1 kHz.
        progress.SetPercent(static_cast<int>(int64_t(done) * 100 / frames));
        // Asked after take, so the block just finished has already been delivered, and a cancel
        // seen after the last block still ends the run as Cancelled.
        if (cancellable && progress.CheckCancel()) return EffectOutcome::Cancelled;
    }
    return EffectOutcome::Done;
}

// The peaks and factors have room for two channels, and a positive frame count keeps the
// percentage from dividing by zero.
bool Runnable(const CWaveBuffer& sound, int frames) { return frames > 0 && sound.GetChannels() >= 1 && sound.GetChannels() <= 2; }

} // namespace

EffectFormat EffectFormatOf(const CWaveBuffer& sound, int frames)
{
    return EffectFormat{sound.GetRate(), sound.GetBitsPerSample(), sound.GetChannels(), frames};
}

EffectOutcome RunEffect(const CWaveBuffer& sound, int firstFrame, int frames, CEffectProcessor& processor,
                        IProgressReporter& progress, bool cancellable, std::vector<float>& out)
{
    if (!Runnable(sound, frames)) return EffectOutcome::Empty;
    const size_t channels = static_cast<size_t>(sound.GetChannels());
    try {
        out.resize(static_cast<size_t>(frames) * channels);
    } catch (const std::bad_alloc&) {
        return EffectOutcome::NoMemory;
    }
    EffectPeaks peaks;
    // The frames done before the block give its place in out: after one full stereo block the next
    // starts at value 32768.
    const EffectOutcome outcome = RunBlocks(sound, firstFrame, frames, processor, progress, cancellable, peaks,
                                            [&](const CFloatBlock& block, int done) { Interleave(block, out.data() + static_cast<size_t>(done) * channels); });
    if (outcome != EffectOutcome::Done) return outcome;
    // Levelled first, since scaling rounded values would give fractions again.
    if (processor.Levels()) Level(sound, firstFrame, processor, peaks, out);
    if (processor.RoundsOnStore()) Round(sound, out.data(), out.size());
    return EffectOutcome::Done;
}

EffectOutcome RunEffectInPlace(CWaveBuffer& sound, int firstFrame, int frames, CEffectProcessor& processor,
                               IProgressReporter& progress, bool cancellable)
{
    if (!Runnable(sound, frames)) return EffectOutcome::Empty;
    const int channels = sound.GetChannels();
    // Room for one full block of two channels, reused for each block that is stored.
    std::unique_ptr<float[]> values(new (std::nothrow) float[static_cast<size_t>(kBlockFrames) * 2]);
    if (!values) return EffectOutcome::NoMemory;
    const bool round = processor.RoundsOnStore();
    if (processor.Levels()) {
        // The level is known only at the end: the whole result waits, channel by channel.
        LargeFloats planes[2];
        // Both planes are claimed before the run, so a refusal here leaves the sound untouched.
        for (int c = 0; c < channels; ++c)
            if (!(planes[c] = AllocateFloats(static_cast<size_t>(frames)))) return EffectOutcome::NoMemory;
        EffectPeaks peaks;
        const EffectOutcome outcome = RunBlocks(sound, firstFrame, frames, processor, progress, cancellable, peaks, [&](const CFloatBlock& block, int done) {
            for (int c = 0; c < channels; ++c) std::copy(block.Channel(c), block.Channel(c) + block.Frames(), planes[c].get() + done);
        });
        // Nothing has been stored yet, so a cancelled run of a levelled effect leaves the sound
        // unchanged, unlike the block-by-block path below.
        if (outcome != EffectOutcome::Done) return outcome;
        float factors[2] = {1.0f, 1.0f};
        processor.LevelFactors(peaks, factors);
        for (int done = 0; done < frames; done += kBlockFrames) {
            const int n = std::min(kBlockFrames, frames - done);
            float* to = values.get();
            for (int c = 0; c < channels; ++c) {
                const float k = factors[c];
                const float* from = planes[c].get() + done;
                if (k == CEffectProcessor::kKeepInput) {
                    // These frames still hold the input: the loop stores a block only after
                    // filling it and has so far overwritten only earlier frames.
                    for (int i = 0; i < n; ++i) to[i * channels + c] = static_cast<float>(sound.GetSample(c, firstFrame + done + i));
                } else {
                    for (int i = 0; i < n; ++i) to[i * channels + c] = from[i] * k;
                }
            }
            if (round) Round(sound, to, static_cast<size_t>(n) * static_cast<size_t>(channels));
            StoreFloatFrames(sound, firstFrame + done, to, static_cast<size_t>(n), channels);
        }
        return EffectOutcome::Done;
    }
    // Each block goes back as soon as it is done: the processor keeps whatever past it needs.
    EffectPeaks peaks;
    // Storing at once does not disturb later input, because the blocks do not overlap and each is
    // loaded only after the one before it was stored.
    return RunBlocks(sound, firstFrame, frames, processor, progress, cancellable, peaks, [&](const CFloatBlock& block, int done) {
        Interleave(block, values.get());
        const size_t n = static_cast<size_t>(block.Frames());
        if (round) Round(sound, values.get(), n * static_cast<size_t>(channels));
        StoreFloatFrames(sound, firstFrame + done, values.get(), n, channels);
    });
}

EffectOutcome ApplyEffect(CSoundDoc& doc, int selStart, int selEnd, const EffectFactory& factory, IProgressReporter& progress,
                          bool cancellable)
{
    EffectOutcome outcome = EffectOutcome::Done;
    std::string refusal;
    {
        // The edit holds the range while the effect runs; its undo step is taken only when the
        // result is written back, so that nothing before costs one.
        CEditScope scope(doc, kCopySampleLabel, selStart, selEnd);
        const CWaveBuffer& sound = doc.Sound();
        // The range comes from the edit scope rather than from selStart and selEnd, which may be
        // equal to mean the whole sound.
        const int start = scope.Start();
        const int frames = scope.End() - start;
        std::unique_ptr<CEffectProcessor> processor;
        if (frames <= 0) {
            outcome = EffectOutcome::Empty;
            refusal = kNoFramesText;
        } else if (!(processor = factory(EffectFormatOf(sound, frames), refusal))) {
            // A factory that returns nothing is reported as NoMemory whatever its reason; the
            // reason itself travels in refusal.
            outcome = EffectOutcome::NoMemory;
        }
        std::vector<float> out;
        if (processor) {
            outcome = RunEffect(sound, start, frames, *processor, progress, cancellable, out);
            if (outcome == EffectOutcome::NoMemory) refusal = "Memory Allocation Failure.";
        }
        // Cancelled, NoMemory and Empty all take the other branch, which drops the edit without
        // writing.
        if (outcome == EffectOutcome::Done)
            doc.WriteFloatPairs(out, false, static_cast<int>(out.size()), sound.GetChannels() == 2);
        else
            scope.Cancel();
    }
    // Shown once the edit scope has been left. A cancelled run sets no text and so ends silently.
    if (!refusal.empty()) ShowMessage(refusal);
    return outcome;
}

} // namespace velar
