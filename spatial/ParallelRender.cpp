#include "spatial/ParallelRender.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "spatial/SegmentRenderer.h"
#include "spatial/SpectrumCache.h"
#include "spatial/ThreadPool.h"
#include "wave/FloatStore.h"

namespace velar {
namespace {

constexpr int kBlockFrames = CBlockConvolver::kNew;
constexpr int kKept = CBlockConvolver::kKept;
constexpr float kEightToSixteenBits = 258.00787f; // 32767 / 127
constexpr auto kProgressEvery = std::chrono::milliseconds(20);

// How the values of one pass are finished before they are stored.
struct Finish {
    bool raise = false;    // × 32767/127
    bool lower = false;    // × factor
    float factor = 1.0f;
    bool store = true;     // false: only the peak is wanted
};

// One piece of the selection, with the buffers a streamed pass keeps for it.
struct Segment {
    int64_t first = 0, frames = 0;
    MotionState state;
    float peak = 0.0f;
    bool finished = false;
    bool stopped = false;
    Finish finish;
    std::vector<uint8_t> in;  // streamed: the 256 frames before, then the piece's frames
    std::vector<uint8_t> out; // streamed: the rendered frames
};

// Finishes and stores the blocks of one segment; after each block, asks whether to go on.
class StoreSink final : public IBlockSink {
public:
    template <typename Next>
    StoreSink(const Finish& finish, uint8_t* out, int64_t first, int outBits, Next next)
        : m_finish(finish), m_out(out), m_first(first), m_outBits(outBits), m_next(std::move(next))
    {
    }

    void Take(int64_t frame, float* values, int frames) override
    {
        const int n = 2 * frames;
        if (m_finish.raise)
            for (int i = 0; i < n; ++i) values[i] *= kEightToSixteenBits;
        float peak = m_peak;
        for (int i = 0; i < n; ++i) {
            const float a = std::fabs(values[i]);
            peak = a > peak ? a : peak;
        }
        m_peak = peak;
        m_frames = frames;
        if (!m_finish.store) return;
        if (m_finish.lower)
            for (int i = 0; i < n; ++i) values[i] *= m_finish.factor;
        StoreFloatSamples(m_out + (frame - m_first) * 2 * (m_outBits / 8), m_outBits, values, static_cast<size_t>(n));
    }

    bool Continue() override { return m_next(m_frames); }
    float Peak() const { return m_peak; }

private:
    Finish m_finish;
    uint8_t* m_out;
    int64_t m_first;
    int m_outBits;
    std::function<bool(int)> m_next;
    float m_peak = 0.0f;
    int m_frames = 0;
};

// Where one pass reads and writes: memory, or a stream through the segments' own buffers.
struct PassIo {
    const uint8_t* input = nullptr;
    uint8_t* output = nullptr;
    IRenderStream* stream = nullptr;
};

int SegmentBlocks(const RenderJob& job, int64_t blocks, int threads)
{
    if (job.segmentBlocks > 0) return job.segmentBlocks;
    // A few pieces per thread keeps them all busy to the end; pieces of 16…64 blocks keep the
    // handing out cheap and a streamed rendering's buffers small.
    const int64_t per = (blocks + 4 * threads - 1) / (4 * static_cast<int64_t>(threads));
    return static_cast<int>(std::clamp<int64_t>(per, 16, 64));
}

class Pass {
public:
    Pass(const RenderJob& job, const PassIo& io, const Finish& finish, IProgressReporter& progress)
        : m_job(job), m_io(io), m_finish(finish), m_progress(progress), m_count(job.motion.Count()),
          m_inAlign(job.input.BlockAlign()), m_outAlign(2 * job.outputBits / 8)
    {
        m_limit = job.outputBits == 8 ? 127.0f : 32767.0f;
    }

    RenderOutcome Run()
    {
        if (m_count <= 0) return RenderOutcome::Done;
        const int64_t blocks = (m_count + kBlockFrames - 1) / kBlockFrames;
        CThreadPool* pool = nullptr;
        int threads = m_job.threads;
        if (threads != 1) {
            pool = &CThreadPool::Shared();
            if (threads <= 0) threads = pool->Size();
        }
        m_segFrames = static_cast<int64_t>(SegmentBlocks(m_job, blocks, threads)) * kBlockFrames;
        m_segments = (m_count + m_segFrames - 1) / m_segFrames;
        m_serial = threads <= 1 || m_segments == 1;
        m_slots.resize(m_serial ? 1 : static_cast<size_t>(2 * threads));
        if (m_io.stream)
            for (Segment& s : m_slots) {
                s.in.resize(static_cast<size_t>((kKept + m_segFrames) * m_inAlign));
                s.out.resize(static_cast<size_t>(m_segFrames * m_outAlign));
            }

        RenderOutcome outcome = RenderOutcome::Done;
        MotionState state = m_job.motion.Start();
        int64_t stateBlock = 0, next = 0, retired = 0;
        auto lastReport = std::chrono::steady_clock::now();
        while (retired < m_segments) {
            while (outcome == RenderOutcome::Done && next < m_segments && next - retired < static_cast<int64_t>(m_slots.size())) {
                if (m_io.stream && next > 0) PrimeFrom(next);
                Segment& s = Slot(next);
                s.first = next * m_segFrames;
                s.frames = std::min(m_segFrames, m_count - s.first);
                for (; stateBlock < s.first / kBlockFrames; ++stateBlock)
                    CSourceMotion::Apply(state, m_job.motion.Step(state, stateBlock));
                s.state = state;
                s.finish = m_finish;
                s.finish.store = m_finish.store && !m_overflow;
                s.finished = s.stopped = false;
                if (m_io.stream && !m_io.stream->Read(s.in.data() + kKept * m_inAlign, static_cast<size_t>(s.frames))) {
                    outcome = RenderOutcome::Failed;
                    break;
                }
                ++m_inFlight;
                ++next;
                if (m_serial) {
                    RenderSegment(s);
                } else {
                    try {
                        pool->Submit([this, &s] { RenderSegment(s); });
                    } catch (const std::bad_alloc&) {
                        RenderSegment(s); // no room in the queue: this thread renders it
                    }
                }
            }
            if (m_inFlight == 0) break;

            std::unique_lock lock(m_mutex);
            m_done.wait_for(lock, kProgressEvery, [&] { return Slot(retired).finished; });
            while (retired < next && Slot(retired).finished) {
                Segment& s = Slot(retired);
                --m_inFlight;
                ++retired;
                if (s.stopped) {
                    if (outcome == RenderOutcome::Done) outcome = RenderOutcome::Cancelled;
                    continue;
                }
                m_peak = std::max(m_peak, s.peak);
                if (!m_finish.lower && m_peak > m_limit) m_overflow = true;
                if (outcome == RenderOutcome::Done && m_io.stream && s.finish.store && !m_overflow) {
                    lock.unlock();
                    const bool written = m_io.stream->Write(s.out.data(), static_cast<size_t>(s.frames));
                    lock.lock();
                    if (!written) outcome = RenderOutcome::Failed;
                }
            }
            lock.unlock();
            if (m_serial) continue; // reported after every block
            const auto now = std::chrono::steady_clock::now();
            if (outcome == RenderOutcome::Done && (now - lastReport >= kProgressEvery || retired == m_segments)) {
                lastReport = now;
                m_progress.SetPercent(static_cast<int>(m_framesDone.load() * 100 / m_count));
                if (m_progress.CheckCancel()) outcome = RenderOutcome::Cancelled;
            }
            if (outcome != RenderOutcome::Done) m_stop = true;
        }
        return outcome;
    }

    float Peak() const { return m_peak; }
    float Limit() const { return m_limit; }

private:
    Segment& Slot(int64_t segment) { return m_slots[static_cast<size_t>(segment % static_cast<int64_t>(m_slots.size()))]; }

    // A streamed piece starts with the 256 frames the piece before it ended with (the same
    // slot when there is only one, so this comes before the slot is given its new piece).
    void PrimeFrom(int64_t segment)
    {
        const Segment& before = Slot(segment - 1);
        std::memcpy(Slot(segment).in.data(), before.in.data() + before.frames * m_inAlign, static_cast<size_t>(kKept * m_inAlign));
    }

    void RenderSegment(Segment& s)
    {
        SourceFrames source;
        source.count = m_count;
        source.layout = m_job.input;
        if (m_io.stream) {
            source.data = s.in.data();
            source.first = s.first - kKept;
        } else {
            source.data = m_io.input;
            source.first = 0;
        }
        source.end = s.first + s.frames;
        uint8_t* out = m_io.stream ? s.out.data() : m_io.output + s.first * m_outAlign;

        auto next = [this](int frames) {
            const int64_t done = m_framesDone += frames;
            if (!m_serial) return !m_stop.load(std::memory_order_relaxed);
            if (m_progress.CheckCancel()) return false;
            m_progress.SetPercent(static_cast<int>((2 * done * 100 / m_count) / 2));
            return true;
        };
        bool rendered = false;
        float peak = 0.0f;
        try {
            CSegmentRenderer renderer(m_job.motion, m_spectra);
            StoreSink sink(s.finish, out, s.first, m_job.outputBits, next);
            rendered = renderer.Render(source, s.first, s.frames, s.state, sink);
            peak = sink.Peak();
        } catch (const std::bad_alloc&) {
            rendered = false; // a spectrum refused its memory: as good as cancelled
        }
        {
            std::lock_guard lock(m_mutex);
            s.peak = peak;
            s.stopped = !rendered;
            s.finished = true;
        }
        m_done.notify_one();
    }

    const RenderJob& m_job;
    PassIo m_io;
    Finish m_finish;
    IProgressReporter& m_progress;
    const int64_t m_count;
    const int m_inAlign, m_outAlign;
    float m_limit = 32767.0f;

    int64_t m_segFrames = 0, m_segments = 0;
    bool m_serial = true;
    std::vector<Segment> m_slots;
    CSpectrumCache m_spectra;

    std::mutex m_mutex;
    std::condition_variable m_done;
    int64_t m_inFlight = 0;
    std::atomic<int64_t> m_framesDone{0};
    std::atomic<bool> m_stop{false};
    float m_peak = 0.0f;
    bool m_overflow = false;
};

RenderOutcome Render(const RenderJob& job, const PassIo& io, IProgressReporter& progress)
{
    Finish finish;
    finish.raise = job.input.bits == 8 && job.outputBits == 16;
    float peak = 0.0f, limit = 0.0f;
    {
        Pass first(job, io, finish, progress);
        const RenderOutcome outcome = first.Run();
        if (outcome != RenderOutcome::Done) return outcome;
        peak = first.Peak();
        limit = first.Limit();
    }
    if (!(peak > limit)) return RenderOutcome::Done;

    // Too loud: every value is lowered by the same factor, so the whole result is made again.
    if (io.stream && !io.stream->Rewind()) return RenderOutcome::Failed;
    finish.lower = true;
    finish.factor = limit / peak;
    Pass second(job, io, finish, progress);
    return second.Run();
}

} // namespace

RenderOutcome RenderInMemory(const RenderJob& job, const uint8_t* input, uint8_t* output, IProgressReporter& progress)
{
    PassIo io;
    io.input = input;
    io.output = output;
    try {
        return Render(job, io, progress);
    } catch (const std::bad_alloc&) {
        return RenderOutcome::Failed;
    }
}

RenderOutcome RenderStreamed(const RenderJob& job, IRenderStream& stream, IProgressReporter& progress)
{
    PassIo io;
    io.stream = &stream;
    try {
        return Render(job, io, progress);
    } catch (const std::bad_alloc&) {
        return RenderOutcome::Failed;
    }
}

} // namespace velar
