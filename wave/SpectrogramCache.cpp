/*
 * Computes a sound's spectrogram in blocks of 16 columns, on a pool's workers or in the caller's
 * thread, and answers queries for the largest code of each bin. An Update runs three steps in
 * order: Follow marks blocks stale after an edit, Collect takes in finished results, Dispatch
 * copies frames and sends out more blocks. Workers use their copied frames, the shared transform
 * and the locked Shared, while block states, pyramid and kept columns belong to the owner's
 * thread. A version number per block ties a result to the state it was computed from. Columns
 * reads wide ranges from the pyramid and narrow ones from the kept columns.
 */
#include "wave/SpectrogramCache.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <new>

#include "base/ThreadPool.h"
#include "wave/SampleFloats.h"
#include "wave/WaveBuffer.h"

namespace velar {

// A block as a worker finished it.
struct CSpectrogramCache::Result {
    int64_t block = 0;
    // The block's m_version when its frames were copied; Collect drops the result if the two no
    // longer match.
    uint32_t version = 0;
    std::vector<uint8_t> codes;  ///< [channel][column][bin]
    std::vector<uint8_t> maxima; ///< [channel][bin]
};

// What the workers and the owner share; it outlives the cache while jobs still hold it.
struct CSpectrogramCache::Shared {
    // Guards results, handler and told. The handler runs while it is held, so it must not call
    // Update or SetArrivalHandler, which lock it again.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Result> results;
    std::function<void()> handler;
    bool told = false;
};

namespace {

constexpr int kColumnsPerBlock = CSpectrogramCache::kBlockColumns;

// The columns of one block from a copy of its frames: every channel's frames are read once,
// and the windows are laid over them.
void ComputeBlock(const CShortTimeSpectrum& stft, const CSamplePiece& piece, int channels, int64_t firstColumn, int columns,
                  std::vector<uint8_t>& codes, std::vector<uint8_t>& maxima)
{
    const int n = stft.Size(), bins = stft.Bins(), hop = stft.Hop();
    const int64_t start = stft.WindowStart(firstColumn);
    // The last window starts (columns - 1) * hop after the first and reads n frames more. If the
    // hop were 256 and the size 1024, 16 columns would need 15 * 256 + 1024 = 4864 frames.
    const int64_t span = static_cast<int64_t>(columns - 1) * hop + n;
    std::vector<float> frames(static_cast<size_t>(span));
    CShortTimeSpectrum::Work work;
    codes.assign(static_cast<size_t>(channels) * columns * bins, 0);
    maxima.assign(static_cast<size_t>(channels) * bins, 0);
    for (int c = 0; c < channels; ++c) {
        piece.Read(c, start, span, frames.data());
        uint8_t* most = maxima.data() + static_cast<size_t>(c) * bins;
        for (int i = 0; i < columns; ++i) {
            // Rows are packed by the block's own column count, so a short last block has no gaps;
            // Columns must use the same count to find a channel's rows.
            uint8_t* out = codes.data() + (static_cast<size_t>(c) * columns + i) * bins;
            stft.Codes(frames.data() + static_cast<size_t>(i) * hop, out, work);
            for (int k = 0; k < bins; ++k) most[k] = std::max(most[k], out[k]);
        }
    }
}

void MaxInto(uint8_t* out, const uint8_t* in, int n)
{
    for (int k = 0; k < n; ++k) out[k] = std::max(out[k], in[k]);
}

} // namespace

CSpectrogramCache::CSpectrogramCache(const CWaveBuffer& sound, SpectrumWindow window, CThreadPool* pool)
    : m_sound(sound), m_stft(std::make_shared<const CShortTimeSpectrum>(window)), m_pool(pool), m_shared(std::make_shared<Shared>()),
      m_mark(sound.Peaks().WatchChanges())
{
    // Everything is stale at first: Follow starts from frame 0.
    m_mark->Lower(0);
}

CSpectrogramCache::~CSpectrogramCache()
{
    // Taking the mutex waits for a handler that is running now; jobs that finish later find none
    // to call. They hold Shared and the transform by shared pointer, so they may outlive the
    // cache.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->handler = nullptr;
}

void CSpectrogramCache::SetArrivalHandler(std::function<void()> handler)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->handler = std::move(handler);
}

void CSpectrogramCache::Update()
{
    try {
        // Follow goes first so that Collect compares results with the versions raised by the
        // latest edit; Dispatch goes last to use the places Collect has freed.
        Follow();
        Collect();
        Dispatch();
    } catch (const std::bad_alloc&) {
        // Without the memory the spectrogram stays as far as it got; the sound is not touched.
    }
}

void CSpectrogramCache::SetWanted(int64_t firstColumn, int64_t endColumn, bool fine)
{
    // Rounds outwards to whole blocks: columns 20 to 49 (endColumn 50) give 20 / 16 = 1 and (50 +
    // 15) / 16 = 4, so blocks 1 to 3. The end may lie past the last block; HasWanted and Dispatch
    // cut it there.
    m_wantFirst = std::max<int64_t>(firstColumn, 0) / kColumnsPerBlock;
    m_wantEnd = std::max(m_wantFirst, (std::max<int64_t>(endColumn, 0) + kColumnsPerBlock - 1) / kColumnsPerBlock);
    m_wantFine = fine;
}

bool CSpectrogramCache::HasWanted() const
{
    for (int64_t b = m_wantFirst; b < std::min(m_wantEnd, BlockCount()); ++b)
        if (!m_done[static_cast<size_t>(b)] || (m_wantFine && !m_kept.count(b))) return false;
    return true;
}

void CSpectrogramCache::Follow()
{
    const int channels = std::clamp(m_sound.GetChannels(), 1, 2);
    const uint32_t full = m_sound.GetFullScale();
    const int64_t frames = m_sound.GetFrameCount();
    int64_t changed = m_mark->Take();
    if (channels != m_channels || full != m_fullScale) {
        // Other lanes or another scale: nothing computed so far holds.
        m_channels = channels;
        m_fullScale = full;
        m_levels.clear();
        m_current.clear();
        m_whole.clear();
        m_kept.clear();
        m_useOrder.clear();
        m_keptBytes = 0;
        std::fill(m_done.begin(), m_done.end(), 0);
        changed = 0;
    }
    // A change of length without a mark counts as a change from the shorter length on: going from
    // 1000 to 800 frames gives 800.
    if (changed < 0 && frames != m_frames) changed = std::min(frames, m_frames);
    if (changed < 0) return;
    m_frames = frames;
    Reshape(m_stft->FirstColumnReaching(changed) / kColumnsPerBlock);
}

void CSpectrogramCache::Reshape(int64_t firstStale)
{
    const int bins = Bins();
    m_columns = m_stft->ColumnCount(m_frames);
    const int64_t blocks = (m_columns + kColumnsPerBlock - 1) / kColumnsPerBlock;
    m_done.resize(static_cast<size_t>(blocks), 0);
    m_inFlight.resize(static_cast<size_t>(blocks), 0);
    m_version.resize(static_cast<size_t>(blocks), 0);
    firstStale = std::clamp<int64_t>(firstStale, 0, blocks);
    for (int64_t b = firstStale; b < blocks; ++b) {
        m_done[static_cast<size_t>(b)] = 0;
        // m_inFlight stays as it is: a block still with a worker is not sent again until Collect
        // has received the old result.
        ++m_version[static_cast<size_t>(b)];
    }
    m_pending = std::count(m_done.begin(), m_done.end(), uint8_t{0});
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->first >= firstStale) {
            // The map entry, its place in m_useOrder and m_keptBytes have to change together, here
            // as in Keep and Evict.
            m_keptBytes -= static_cast<int64_t>(it->second.codes.size());
            m_useOrder.erase(it->second.use);
            it = m_kept.erase(it);
        } else {
            ++it;
        }
    }

    // Level 0 holds the blocks' maxima, each level above the maxima of two entries below.
    std::vector<int64_t> entries{blocks};
    while (entries.back() > 1) entries.push_back((entries.back() + 1) / 2);
    // For 5 blocks the levels hold 5, 3, 2 and 1 entries; without blocks one empty level remains.
    m_levels.resize(entries.size());
    m_current.resize(entries.size());
    m_whole.resize(entries.size());
    const size_t entryBytes = static_cast<size_t>(m_channels) * bins;
    for (size_t level = 0; level < entries.size(); ++level) {
        const auto n = static_cast<size_t>(entries[level]);
        // Resizing keeps the entries before firstStale in place, because the size of an entry
        // changes only with the channel count, and Follow clears the levels then.
        m_levels[level].resize(n * entryBytes);
        m_current[level].resize(n, 0);
        m_whole[level].resize(n, 0);
        if (level == 0) continue;
        // An entry covers 2^level blocks, so a change from block 5 on makes level 2 stale from
        // entry 5 >> 2 = 1, which covers blocks 4 to 7.
        const auto from = static_cast<size_t>(std::min<int64_t>(firstStale >> level, entries[level]));
        std::fill(m_current[level].begin() + static_cast<long>(from), m_current[level].end(), uint8_t{0});
    }
    m_scan = std::min(m_scan, firstStale);
}

void CSpectrogramCache::Collect()
{
    std::vector<Result> results;
    {
        const std::lock_guard lock(m_shared->mutex);
        results.swap(m_shared->results);
        // Reset under the same lock that empties the results, so a block finishing after this
        // calls the handler again.
        m_shared->told = false;
    }
    for (Result& r : results) {
        --m_sent;
        const auto b = static_cast<size_t>(r.block);
        if (r.block >= BlockCount()) continue;
        // Cleared before the version is compared, so that Dispatch can choose a block whose result
        // is dropped.
        m_inFlight[b] = 0;
        if (r.version != m_version[b]) continue; // the sound changed under it: it goes again
        TakeIn(r);
    }
}

void CSpectrogramCache::TakeIn(Result& r)
{
    const auto b = static_cast<size_t>(r.block);
    std::copy(r.maxima.begin(), r.maxima.end(), m_levels[0].begin() + static_cast<long>(b * r.maxima.size()));
    // A block computed again only for its columns is already done, and m_pending must not count it
    // down twice.
    if (!m_done[b]) {
        m_done[b] = 1;
        --m_pending;
    }
    Invalidate(r.block);
    Keep(r.block, std::move(r.codes));
    ++m_arrivals;
}

void CSpectrogramCache::Invalidate(int64_t block)
{
    // Only the flags are cleared; Ensure rebuilds the entries when they are next read. Block 13
    // clears entry 6 of level 1, 3 of level 2 and 1 of level 3.
    for (size_t level = 1; level < m_current.size(); ++level) m_current[level][static_cast<size_t>(block >> level)] = 0;
}

void CSpectrogramCache::Keep(int64_t block, std::vector<uint8_t> codes)
{
    auto it = m_kept.find(block);
    if (it != m_kept.end()) {
        m_keptBytes -= static_cast<int64_t>(it->second.codes.size());
        m_useOrder.erase(it->second.use);
        m_kept.erase(it);
    }
    m_keptBytes += static_cast<int64_t>(codes.size());
    m_useOrder.push_front(block);
    // A list iterator stays valid while other nodes come and go or the node is spliced, so the map
    // can hold the block's place in the use order.
    m_kept.emplace(block, KeptBlock{std::move(codes), m_useOrder.begin()});
    Evict();
}

void CSpectrogramCache::Evict()
{
    // The least recently used first; the columns a close view shows stay, whatever they cost.
    for (auto it = m_useOrder.end(); m_keptBytes > m_budget && it != m_useOrder.begin();) {
        --it;
        if (m_wantFine && IsWanted(*it)) continue;
        auto kept = m_kept.find(*it);
        m_keptBytes -= static_cast<int64_t>(kept->second.codes.size());
        m_kept.erase(kept);
        // erase returns the node behind the removed one, so the next step back reaches the one in
        // front of it.
        it = m_useOrder.erase(it);
    }
}

void CSpectrogramCache::Dispatch()
{
    // A pool of 4 gets at most 8 blocks at a time, which keeps the queue short when the view moves
    // or the sound changes. Without a pool the loop runs until nothing is left to choose.
    const int limit = m_pool ? std::max(2, 2 * m_pool->Size()) : 1;
    const int64_t blocks = BlockCount();
    const int64_t wantEnd = std::min(m_wantEnd, blocks);
    int64_t wanted = m_wantFirst, refine = m_wantFirst;
    // Limits the sweep to one round over the blocks per call, while m_scan keeps its position for
    // the next call.
    int64_t swept = 0;
    while (m_sent < limit || !m_pool) {
        int64_t next = -1;
        // What the view shows, then its columns when it is close, then the rest from where the
        // sweep stood.
        for (; wanted < wantEnd && next < 0; ++wanted)
            if (!m_done[static_cast<size_t>(wanted)] && !m_inFlight[static_cast<size_t>(wanted)]) next = wanted;
        for (; m_wantFine && refine < wantEnd && next < 0; ++refine)
            if (m_done[static_cast<size_t>(refine)] && !m_inFlight[static_cast<size_t>(refine)] && !m_kept.count(refine)) next = refine;
        for (; next < 0 && swept < blocks && m_pending > 0; ++swept) {
            if (m_scan >= blocks) m_scan = 0;
            const auto b = static_cast<size_t>(m_scan);
            if (!m_done[b] && !m_inFlight[b]) next = m_scan;
            ++m_scan;
        }
        // A block that could not be sent is neither done nor in flight, so a later Update finds it
        // again.
        if (next < 0 || !Send(next)) return;
    }
}

bool CSpectrogramCache::Send(int64_t block)
{
    const int64_t firstColumn = block * kColumnsPerBlock;
    // The last block may be short: of 40 columns, block 2 starts at column 32 and has 8.
    const int columns = static_cast<int>(std::min<int64_t>(kColumnsPerBlock, m_columns - firstColumn));
    const int64_t start = m_stft->WindowStart(firstColumn);
    const int64_t span = static_cast<int64_t>(columns - 1) * m_stft->Hop() + m_stft->Size();
    auto piece = std::make_shared<CSamplePiece>();
    if (!piece->Take(m_sound, start, span)) return false;
    const auto b = static_cast<size_t>(block);
    Result result;
    result.block = block;
    result.version = m_version[b];
    // Without a pool the result goes straight in, on the thread that owns the sound, so it needs
    // no version check and no in-flight state.
    if (!m_pool) {
        ComputeBlock(*m_stft, *piece, m_channels, firstColumn, columns, result.codes, result.maxima);
        TakeIn(result);
        return true;
    }
    // The job gets a copy because it must not read the cache's members: an edit may change them,
    // or the cache may be gone.
    const int channels = m_channels;
    try {
        m_pool->Submit([shared = m_shared, stft = m_stft, piece, channels, firstColumn, columns, result]() mutable {
            try {
                ComputeBlock(*stft, *piece, channels, firstColumn, columns, result.codes, result.maxima);
            } catch (const std::bad_alloc&) {
                // The changed number makes Collect reject the result. It is still delivered, since
                // otherwise m_sent would never go down and Complete would wait for it forever.
                result.version = ~result.version; // refused: the block goes again
            }
            const std::lock_guard lock(shared->mutex);
            shared->results.push_back(std::move(result));
            shared->arrived.notify_all();
            if (!shared->told && shared->handler) {
                shared->told = true;
                shared->handler();
            }
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set only after Submit has returned, so an exception leaves both members untouched. A quick
    // worker cannot get ahead of this, as its result is read in Collect on this same thread.
    m_inFlight[b] = 1;
    ++m_sent;
    return true;
}

void CSpectrogramCache::Complete()
{
    for (;;) {
        Update();
        // With nothing sent after an Update no result will arrive, as when memory ran out. It then
        // returns with blocks missing instead of waiting without end.
        if (IsComplete() || m_sent == 0) return;
        std::unique_lock lock(m_shared->mutex);
        m_shared->arrived.wait(lock, [this] { return !m_shared->results.empty(); });
    }
}

uint8_t* CSpectrogramCache::Entry(int level, int64_t entry, int channel)
{
    const size_t bins = static_cast<size_t>(Bins());
    return m_levels[static_cast<size_t>(level)].data() + (static_cast<size_t>(entry) * m_channels + static_cast<size_t>(channel)) * bins;
}

bool CSpectrogramCache::Ensure(int level, int64_t entry)
{
    if (level == 0) return m_done[static_cast<size_t>(entry)] != 0;
    const auto l = static_cast<size_t>(level);
    const auto e = static_cast<size_t>(entry);
    if (m_current[l][e]) return m_whole[l][e] != 0;
    const int64_t below = static_cast<int64_t>(m_current[l - 1].size());
    const int64_t left = 2 * entry, right = 2 * entry + 1;
    // With an odd number of entries below, the last one has no right half, and the left one alone
    // decides.
    const bool whole = Ensure(level - 1, left) && (right >= below || Ensure(level - 1, right));
    if (whole) {
        const int bins = Bins();
        for (int c = 0; c < m_channels; ++c) {
            uint8_t* out = Entry(level, entry, c);
            std::copy_n(Entry(level - 1, left, c), bins, out);
            if (right < below) MaxInto(out, Entry(level - 1, right, c), bins);
        }
    }
    // A negative answer is remembered too, so repeated drawing does not descend again until
    // Invalidate or Reshape clears the flag. The entry's codes are not valid while m_whole is 0.
    m_current[l][e] = 1;
    m_whole[l][e] = whole ? 1 : 0;
    return whole;
}

CSpectrogramCache::Quality CSpectrogramCache::Columns(int channel, int64_t first, int64_t end, uint8_t* out)
{
    const int bins = Bins();
    // Done before the checks, so out holds defined codes on each return. With Missing they may
    // cover only part of the range.
    std::fill_n(out, bins, uint8_t{0});
    if (m_columns <= 0 || channel < 0 || channel >= m_channels) return Quality::Missing;
    first = std::clamp<int64_t>(first, 0, m_columns - 1);
    // At least one column is read, even for an empty range.
    end = std::clamp<int64_t>(end, first + 1, m_columns);
    const int64_t count = end - first;
    if (count >= kColumnsPerBlock) {
        // The level whose entries span at most the range: two or three of them cover it.
        const int level = std::min(static_cast<int>(std::bit_width(static_cast<uint64_t>(count / kColumnsPerBlock))) - 1,
                                   static_cast<int>(m_levels.size()) - 1);
        // 100 columns are 6 whole blocks, bit_width(6) - 1 = 2, so an entry spans 16 << 2 = 64
        // columns. Columns 50 to 149 then read entries 0 to 2, merged whole.
        const int64_t span = int64_t(kColumnsPerBlock) << level;
        for (int64_t e = first / span; e <= (end - 1) / span; ++e) {
            if (!Ensure(level, e)) return Quality::Missing;
            MaxInto(out, Entry(level, e, channel), bins);
        }
        return Quality::Exact;
    }
    Quality quality = Quality::Exact;
    for (int64_t b = first / kColumnsPerBlock; b <= (end - 1) / kColumnsPerBlock; ++b) {
        const auto kept = m_kept.find(b);
        if (kept != m_kept.end()) {
            // Reading counts as use and moves the block to the front, away from eviction.
            m_useOrder.splice(m_useOrder.begin(), m_useOrder, kept->second.use);
            const int64_t blockFirst = b * kColumnsPerBlock;
            const int columns = static_cast<int>(std::min<int64_t>(kColumnsPerBlock, m_columns - blockFirst));
            const uint8_t* codes = kept->second.codes.data() + static_cast<size_t>(channel) * columns * bins;
            for (int64_t j = std::max(first, blockFirst); j < std::min(end, blockFirst + columns); ++j)
                MaxInto(out, codes + static_cast<size_t>(j - blockFirst) * bins, bins);
        } else if (m_done[static_cast<size_t>(b)]) {
            MaxInto(out, Entry(0, b, channel), bins);
            quality = Quality::Coarse;
        } else {
            return Quality::Missing;
        }
    }
    return quality;
}

} // namespace velar
