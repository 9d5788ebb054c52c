#include "effects/EffectRun.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/MessageSink.h"
#include "base/ProgressReporter.h"
#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// Long enough that the per-block work is noise, short enough that a cancel is seen at once.
constexpr int kBlockFrames = 16384;

float Peak(const float* v, int n)
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(v[i]));
    return peak;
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
        const float k = factors[c];
        if (k == 1.0f) continue;
        float* v = out.data() + c;
        if (k == CEffectProcessor::kKeepInput) {
            for (size_t i = 0; i < frames; ++i)
                v[i * static_cast<size_t>(channels)] = static_cast<float>(sound.GetSample(c, firstFrame + static_cast<int>(i)));
        } else {
            for (size_t i = 0; i < frames; ++i) v[i * static_cast<size_t>(channels)] *= k;
        }
    }
}

void Round(const CWaveBuffer& sound, std::vector<float>& out)
{
    const bool wide = sound.GetBitsPerSample() == 16;
    const int lo = wide ? -32768 : -128, hi = wide ? 32767 : 127;
    for (float& v : out) v = static_cast<float>(RoundedSampleValue(v, lo, hi));
}

} // namespace

EffectFormat EffectFormatOf(const CWaveBuffer& sound, int frames)
{
    return EffectFormat{sound.GetRate(), sound.GetBitsPerSample(), sound.GetChannels(), frames};
}

EffectOutcome RunEffect(const CWaveBuffer& sound, int firstFrame, int frames, CEffectProcessor& processor,
                        IProgressReporter& progress, bool cancellable, std::vector<float>& out)
{
    const int channels = sound.GetChannels();
    if (frames <= 0 || channels < 1 || channels > 2) return EffectOutcome::Empty;
    CFloatBlock block;
    try {
        out.assign(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
    } catch (const std::bad_alloc&) {
        return EffectOutcome::NoMemory;
    }
    if (!block.Allocate(sound.GetRate(), sound.GetBitsPerSample(), channels, std::min(frames, kBlockFrames)))
        return EffectOutcome::NoMemory;

    processor.Restart();
    EffectPeaks peaks;
    const bool levels = processor.Levels();
    progress.SetPercent(0);
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlockFrames, frames - done);
        if (n != block.Frames()) block.Allocate(sound.GetRate(), sound.GetBitsPerSample(), channels, n);
        block.LoadFrames(sound, firstFrame + done);
        if (levels)
            for (int c = 0; c < channels; ++c) peaks.in[c] = std::max(peaks.in[c], Peak(block.Channel(c), n));
        processor.Process(block);
        for (int c = 0; c < channels; ++c) {
            const float* v = block.Channel(c);
            if (levels) peaks.out[c] = std::max(peaks.out[c], Peak(v, n));
            float* to = out.data() + static_cast<size_t>(done) * channels + c;
            for (int i = 0; i < n; ++i) to[static_cast<size_t>(i) * channels] = v[i];
        }
        done += n;
        progress.SetPercent(static_cast<int>(int64_t(done) * 100 / frames));
        if (cancellable && progress.CheckCancel()) return EffectOutcome::Cancelled;
    }
    if (levels) Level(sound, firstFrame, processor, peaks, out);
    if (processor.RoundsOnStore()) Round(sound, out);
    return EffectOutcome::Done;
}

EffectOutcome ApplyEffect(CSoundDoc& doc, const EffectFactory& factory, IProgressReporter& progress, bool cancellable)
{
    CEditScope scope(doc, kCopySampleLabel);
    const int start = scope.Start();
    const int frames = scope.End() - start;
    const CWaveBuffer& sound = scope.Sound();
    if (frames <= 0) {
        scope.Cancel();
        ShowMessage(kNoFramesText);
        return EffectOutcome::Empty;
    }
    std::string why;
    std::unique_ptr<CEffectProcessor> processor = factory(EffectFormatOf(sound, frames), why);
    if (!processor) {
        scope.Cancel();
        ShowMessage(why);
        return EffectOutcome::NoMemory;
    }
    std::vector<float> out;
    const EffectOutcome outcome = RunEffect(sound, start, frames, *processor, progress, cancellable, out);
    if (outcome != EffectOutcome::Done) {
        scope.Cancel();
        if (outcome == EffectOutcome::NoMemory) ShowMessage("Memory Allocation Failure.");
        return outcome;
    }
    doc.WriteFloatPairs(out, false, static_cast<int>(out.size()), sound.GetChannels() == 2);
    return EffectOutcome::Done;
}

} // namespace velar
