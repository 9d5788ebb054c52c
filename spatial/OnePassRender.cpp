// The rendering of a whole selection into floats in one pass on the calling thread.
#include <algorithm>

#include "spatial/BinauralRender.h"
#include "spatial/SegmentRenderer.h"
#include "spatial/SpectrumCache.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// Gathers the rendered blocks in the caller's float array. Take notes how far the result reaches,
// and Continue reports progress from that mark.
class FloatSink final : public IBlockSink {
public:
    FloatSink(float* result, int64_t count, IProgressReporter& progress) : m_result(result), m_count(count), m_progress(progress) {}

    void Take(int64_t frame, float* values, int frames) override
    {
        std::copy(values, values + 2 * frames, m_result + 2 * frame);
        // Set, not added up: this is the end of the latest block, and it equals the frames done
        // because the blocks come in order from 0.
        m_done = frame + frames;
    }

    bool Continue() override
    {
        if (m_progress.CheckCancel()) return false;
        m_progress.SetPercent(static_cast<int>((2 * m_done * 100 / m_count) / 2));
        return true;
    }

    int64_t Done() const { return m_done; }

private:
    float* m_result;
    int64_t m_count;
    IProgressReporter& m_progress;
    int64_t m_done = 0;
};

bool RenderOnePass(const CWaveBuffer& sound, const RenderRange& range, const CSourceMotion& motion, float* result,
                   IProgressReporter& progress)
{
    const int64_t count = range.frameCount;
    // An empty selection is a success with nothing written; leaving here also keeps the sink from
    // dividing by a count of 0.
    if (count <= 0) return true;
    SourceFrames source;
    source.layout = {sound.GetChannels(), sound.GetBitsPerSample()};
    // The data starts at the selection's first frame, so frame 0 means the same place in the
    // source, the motion and the result.
    source.data = sound.GetData() + static_cast<int64_t>(range.startFrame) * sound.GetBlockAlign();
    source.first = 0;
    source.end = count;
    source.count = count;
    CSpectrumCache spectra;
    CSegmentRenderer renderer(motion, spectra);
    FloatSink sink(result, count, progress);
    if (renderer.Render(source, 0, count, motion.Start(), sink)) return true;
    // After a cancel the frames already taken are kept and the rest is silenced: with 1536 of 2000
    // done, floats 3072 to 3999 become 0.
    std::fill(result + 2 * sink.Done(), result + 2 * count, 0.0f);
    return false;
}

} // namespace

bool RenderFixedBlocks(const CWaveBuffer& sound, const RenderRange& range, const SourcePosition& position, float* result,
                       IProgressReporter& progress)
{
    // A still source is wrapped as a motion too, so it takes the same route as a moving one.
    return RenderOnePass(sound, range, CSourceMotion::Fixed(position, range.frameCount), result, progress);
}

bool RenderMovingBlocks(const CWaveBuffer& sound, const RenderRange& range, const SourcePath& path, float* result,
                        IProgressReporter& progress)
{
    return RenderOnePass(sound, range, CSourceMotion::Moving(path, range.frameCount), result, progress);
}

} // namespace velar
