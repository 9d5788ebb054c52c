#include "spatial/ParallelRender.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "spatial/SegmentRenderer.h"
#include "spatial/SpectrumCache.h"
#include "base/ThreadPool.h"
#include "wave/FloatStore.h"

namespace velar {
namespace {

constexpr int kBlockFrames = CBlockConvolver::kNew;
constexpr int kKept = CBlockConvolver::kKept;
constexpr float kEightToSixteenBits = 258.00787f; // 32767 / 127
constexpr auto kProgressEvery = std::chrono::milliseconds(20);
constexpr auto kIdleLeave = std::chrono::milliseconds(5);

// How the values of one pass are finished before they are stored.
struct Finish {
    bool raise = false;    // × 32767/127
    bool lower = false;    // × factor
    float factor = 1.0f;
    bool store = true;     // false: only the peak is wanted
};

// The largest magnitude, four lanes at a time (the width every x86-64 processor has): the
// order of a maximum does not change it, and a lane only takes a value that is greater, as the
// scalar rule does (NaN never is).
float PeakOf(const float* values, int n)
{
    typedef float V4 __attribute__((vector_size(16)));
    V4 peak{};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        V4 v;
        std::memcpy(&v, values + i, sizeof v);
        const V4 a = v < 0 ? -v : v;
        peak = a > peak ? a : peak;
    }
    float result = 0.0f;
    for (int lane = 0; lane < 4; ++lane) result = peak[lane] > result ? peak[lane] : result;
    for (; i < n; ++i) {
        const float a = std::fabs(values[i]);
        result = a > result ? a : result;
    }
    return result;
}

// One piece of the selection, with the buffers a streamed pass reads and writes it through.
struct Segment {
    int64_t first = 0, frames = 0;
    MotionState state;
    Finish finish;
    float peak = 0.0f;
    bool finished = false;
    bool stopped = false;
    bool failed = false;
    std::unique_ptr<uint8_t[]> in;  // the 256 frames before the piece, then its own
    std::unique_ptr<uint8_t[]> out; // the rendered frames
};

// Finishes and stores the blocks of one segment; after each block, asks whether to go on.
class StoreSink final : public IBlockSink {
public:
    StoreSink(const Finish& finish, uint8_t* out, int64_t first, int outBits, std::function<bool(int)> next)
        : m_finish(finish), m_out(out), m_first(first), m_outBits(outBits), m_next(std::move(next))
    {
    }

    void Take(int64_t frame, float* values, int frames) override
    {
        const int n = 2 * frames;
        if (m_finish.raise)
            for (int i = 0; i < n; ++i) values[i] *= kEightToSixteenBits;
        m_peak = std::max(m_peak, PeakOf(values, n));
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

// One pass over the selection. The pieces are taken in order by the pool's threads (or by
// this thread alone), at most two per thread under way; whoever takes a piece walks the moving
// source's rule up to it. This thread gathers the peaks, writes a stream's pieces in order,
// reports progress and asks for cancel. Threads are woken in batches: on a loaded machine a
// wake-up costs tens of microseconds, as much as a piece's writing.
class Pass {
public:
    Pass(const RenderJob& job, const PassIo& io, const Finish& finish, IProgressReporter& progress)
        : m_job(job), m_io(io), m_finish(finish), m_progress(progress), m_count(job.motion.Count()),
          m_inAlign(job.input.BlockAlign()), m_outAlign(2 * job.outputBits / 8), m_limit(job.outputBits == 8 ? 127.0f : 32767.0f)
    {
    }

    ~Pass()
    {
        // Every worker has left Work before Run returns; this only makes sure of it.
        std::unique_lock lock(m_mutex);
        m_workersLeft.wait(lock, [&] { return m_workers == 0; });
    }

    RenderOutcome Run()
    {
        if (m_count <= 0) return RenderOutcome::Done;
        const int64_t blocks = (m_count + kBlockFrames - 1) / kBlockFrames;
        CThreadPool* pool = m_job.threads == 1 ? nullptr : &CThreadPool::Shared();
        const int threads = pool && m_job.threads <= 0 ? pool->Size() : std::max(m_job.threads, 1);
        m_segFrames = static_cast<int64_t>(SegmentBlocks(m_job, blocks, threads)) * kBlockFrames;
        m_segments = (m_count + m_segFrames - 1) / m_segFrames;
        const bool serial = threads <= 1 || m_segments == 1;
        m_slots.resize(serial ? 1 : static_cast<size_t>(2 * threads));
        if (m_io.stream)
            for (Segment& slot : m_slots) {
                slot.in.reset(new uint8_t[static_cast<size_t>((kKept + m_segFrames) * m_inAlign)]);
                slot.out.reset(new uint8_t[static_cast<size_t>(m_segFrames * m_outAlign)]);
            }
        m_walked = m_job.motion.Start();
        return serial ? RunHere() : RunOnPool(*pool, threads);
    }

    float Peak() const { return m_peak; }
    float Limit() const { return m_limit; }

private:
    Segment& Slot(int64_t segment) { return m_slots[static_cast<size_t>(segment % static_cast<int64_t>(m_slots.size()))]; }

    // Gives segment i its frames, its state and its finish (under the lock on the pool).
    void Prepare(int64_t i)
    {
        Segment& s = Slot(i);
        s.first = i * m_segFrames;
        s.frames = std::min(m_segFrames, m_count - s.first);
        for (; m_walkedBlock < s.first / kBlockFrames; ++m_walkedBlock)
            CSourceMotion::Apply(m_walked, m_job.motion.Step(m_walked, m_walkedBlock));
        s.state = m_walked;
        s.finish = m_finish;
        s.finish.store = m_finish.store && !m_overflow; // a pass that will be repeated only wants the peak
        s.finished = s.stopped = s.failed = false;
    }

    // Takes a finished segment's outcome and peak (under the lock on the pool); true when its
    // frames are to be written out.
    bool Account(const Segment& s, RenderOutcome& outcome)
    {
        if (s.failed)
            outcome = RenderOutcome::Failed;
        else if (s.stopped && outcome == RenderOutcome::Done)
            outcome = RenderOutcome::Cancelled;
        m_peak = std::max(m_peak, s.peak);
        if (!m_finish.lower && m_peak > m_limit) m_overflow = true;
        return outcome == RenderOutcome::Done && m_io.stream && s.finish.store;
    }

    // A file takes one writer at a time anyway: the pieces go out from this thread, in order.
    void WriteOut(const Segment& s, RenderOutcome& outcome)
    {
        if (!m_io.stream->WriteFrames(s.first, s.out.get(), static_cast<size_t>(s.frames))) outcome = RenderOutcome::Failed;
    }

    // One thread: progress and cancel after every block, as the renderings always did.
    RenderOutcome RunHere()
    {
        RenderOutcome outcome = RenderOutcome::Done;
        for (int64_t i = 0; i < m_segments && outcome == RenderOutcome::Done; ++i) {
            Prepare(i);
            RenderSegment(Slot(i), true);
            if (Account(Slot(i), outcome)) WriteOut(Slot(i), outcome);
        }
        return outcome;
    }

    RenderOutcome RunOnPool(CThreadPool& pool, int threads)
    {
        const auto window = static_cast<int64_t>(m_slots.size());
        const int64_t batch = std::max<int64_t>(1, window / 4);
        RenderOutcome outcome = RenderOutcome::Done;
        int64_t retired = 0;
        std::chrono::steady_clock::time_point lastReport{}; // the first finished piece reports at once
        std::unique_lock lock(m_mutex);
        m_open = std::min(window, m_segments);
        while (retired < m_segments && outcome == RenderOutcome::Done) {
            if (!Hire(pool, threads)) {
                outcome = RenderOutcome::Failed;
                break;
            }
            m_oldestDone.wait_for(lock, kProgressEvery, [&] { return retired < m_taken && Slot(retired).finished; });
            int64_t freed = 0;
            while (retired < m_taken && Slot(retired).finished && outcome == RenderOutcome::Done) {
                m_oldest = retired + 1;
                if (Account(Slot(retired), outcome)) {
                    lock.unlock();
                    WriteOut(Slot(retired), outcome);
                    lock.lock();
                }
                ++retired;
                ++freed;
            }
            // Open the freed slots a batch at a time, or at once when every thread is idle.
            if (freed > 0 && m_open < m_segments && (retired + window - m_open >= batch || retired == m_taken)) {
                m_open = std::min(retired + window, m_segments);
                m_work.notify_all();
            }
            const auto now = std::chrono::steady_clock::now();
            if (outcome == RenderOutcome::Done && now - lastReport >= kProgressEvery) {
                lastReport = now;
                lock.unlock();
                m_progress.SetPercent(static_cast<int>(m_framesDone.load() * 100 / m_count));
                if (m_progress.CheckCancel()) outcome = RenderOutcome::Cancelled;
                lock.lock();
            }
        }
        // Whatever is still under way stops at its next block; wait until every worker is out.
        m_stop = true;
        m_open = 0;
        m_work.notify_all();
        m_workersLeft.wait(lock, [&] { return m_workers == 0; });
        return outcome;
    }

    // Puts threads to work while there are open pieces and fewer workers than threads (under
    // the lock). Workers leave when nothing is open for a while, so that a rendering started
    // from this one's progress (a nested event loop) finds the pool's threads free, and are
    // taken on again here. False when no worker could be had at all.
    bool Hire(CThreadPool& pool, int threads)
    {
        while (m_workers < threads && m_taken + m_workers < m_open) {
            try {
                pool.Submit([this] { Work(); });
            } catch (const std::bad_alloc&) {
                break;
            }
            ++m_workers;
        }
        return m_workers > 0 || m_taken >= m_open;
    }

    // A pool thread's share: the next open piece, as long as there is one.
    void Work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_work.wait_for(lock, kIdleLeave, [&] { return m_stop || m_taken < m_open || m_taken >= m_segments; })) break;
            if (m_stop || m_taken >= m_segments) break;
            const int64_t i = m_taken++;
            Prepare(i);
            Segment& s = Slot(i);
            lock.unlock();
            RenderSegment(s, false);
            lock.lock();
            s.finished = true;
            if (i == m_oldest) m_oldestDone.notify_one();
        }
        if (--m_workers == 0) m_workersLeft.notify_all();
    }

    // After each block: on this thread alone the progress and cancel, on the pool the stop.
    bool NextBlock(int frames, bool here)
    {
        if (!here) return !m_stop.load(std::memory_order_relaxed);
        m_framesDone += frames;
        if (m_progress.CheckCancel()) return false;
        m_progress.SetPercent(static_cast<int>((2 * m_framesDone * 100 / m_count) / 2));
        return true;
    }

    void RenderSegment(Segment& s, bool here)
    {
        SourceFrames source;
        source.count = m_count;
        source.layout = m_job.input;
        source.end = s.first + s.frames;
        uint8_t* out = m_io.output ? m_io.output + s.first * m_outAlign : s.out.get();
        bool failed = false, stopped = false;
        float peak = 0.0f;
        if (m_io.stream) {
            // The piece reads the 256 frames before it again, which its first block keeps.
            source.first = std::max<int64_t>(s.first - kKept, 0);
            source.data = s.in.get();
            failed = !m_io.stream->ReadFrames(source.first, s.in.get(), static_cast<size_t>(source.end - source.first));
        } else {
            source.first = 0;
            source.data = m_io.input;
        }
        if (!failed) {
            try {
                CSegmentRenderer renderer(m_job.motion, m_spectra);
                StoreSink sink(s.finish, out, s.first, m_job.outputBits, [this, here](int frames) { return NextBlock(frames, here); });
                stopped = !renderer.Render(source, s.first, s.frames, s.state, sink);
                peak = sink.Peak();
            } catch (const std::bad_alloc&) {
                failed = true; // a spectrum refused its memory
            }
        }
        if (!here) m_framesDone += s.frames; // one count per piece: the threads share it
        s.peak = peak;
        s.stopped = stopped;
        s.failed = failed;
        if (here) s.finished = true;
    }

    const RenderJob& m_job;
    const PassIo m_io;
    const Finish m_finish;
    IProgressReporter& m_progress;
    const int64_t m_count;
    const int m_inAlign, m_outAlign;
    const float m_limit;

    int64_t m_segFrames = 0, m_segments = 0;
    std::vector<Segment> m_slots;
    CSpectrumCache m_spectra{m_job.responses};

    // Under m_mutex: the walk of the moving source's rule, the pieces taken and open, the
    // workers on this pass.
    std::mutex m_mutex;
    std::condition_variable m_work, m_oldestDone, m_workersLeft;
    MotionState m_walked;
    int64_t m_walkedBlock = 0;
    int64_t m_taken = 0, m_open = 0, m_oldest = 0;
    int m_workers = 0;
    bool m_overflow = false;

    std::atomic<int64_t> m_framesDone{0};
    std::atomic<bool> m_stop{false};
    float m_peak = 0.0f;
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
