#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "wave/ShortTimeSpectrum.h"

namespace velar {

class CThreadPool;
class CWaveBuffer;
struct PeakChangeMark;

/// The spectrogram of a sound, as the view draws it: the level codes of every column of the
/// short-time transform (CShortTimeSpectrum) of every channel, computed on worker threads and
/// kept so that a drawing at any zoom reads a few entries per pixel column.
///
/// The columns are computed in blocks of 16. The workers never touch the sound: the owner's
/// thread copies the frames of each block before handing it over (CSamplePiece), so the sound
/// may be edited while they work. Of every block the cache keeps the largest code of each bin
/// over its columns, and above those a pyramid of maxima over 2, 4, 8 … blocks; the columns
/// themselves it keeps for as many blocks as a budget of memory allows (the most recently
/// used), computing them again when a close zoom needs them. Like the waveform's peaks the
/// levels shown for many columns are the largest ones, so no short event disappears.
///
/// It follows the sound through the peak summary's change mark: after an edit everything from
/// the first column that reads a changed frame is computed again; the columns before it stay.
/// Everything but the constructor's pool runs on the owner's thread.
class CSpectrogramCache {
public:
    static constexpr int kBlockColumns = 16;
    static constexpr int64_t kDefaultColumnBudget = int64_t(128) << 20; ///< bytes of kept columns

    /// The sound outlives the cache. Without a pool every block is computed on the owner's
    /// thread, in Update.
    CSpectrogramCache(const CWaveBuffer& sound, SpectrumWindow window, CThreadPool* pool);
    ~CSpectrogramCache();
    CSpectrogramCache(const CSpectrogramCache&) = delete;
    CSpectrogramCache& operator=(const CSpectrogramCache&) = delete;

    /// Called on a worker thread when finished blocks wait for Update (once until it has run):
    /// it may only pass word to the owner's thread. Cleared by the destructor before it returns.
    void SetArrivalHandler(std::function<void()> handler);
    /// The memory for kept columns (the blocks a close view wants are kept beyond it).
    void SetColumnBudget(int64_t bytes) { m_budget = bytes; }

    /// Follows the sound's changes since the last call, takes in the finished blocks and hands
    /// out more. The view calls it before it draws and when blocks arrive.
    void Update();
    /// The columns the view shows now come first; with fine, their blocks' columns are wanted
    /// too (fewer than 16 columns to a pixel), not only their maxima.
    void SetWanted(int64_t firstColumn, int64_t endColumn, bool fine);

    enum class Quality {
        Exact,   ///< every column of the range was read (or the pyramid's maxima over it)
        Coarse,  ///< a block's maxima stood in for its columns, which are being computed
        Missing, ///< not computed yet
    };
    /// The largest code of each bin over columns first … end − 1 of a channel, into out
    /// (Bins() codes); a range of 16 columns or more is read from the pyramid at the level
    /// where an entry spans at most the range, so it costs a few entries at any zoom.
    Quality Columns(int channel, int64_t first, int64_t end, uint8_t* out);

    const CShortTimeSpectrum& Transform() const { return *m_stft; }
    int Bins() const { return m_stft->Bins(); }
    int Channels() const { return m_channels; }
    int64_t ColumnCount() const { return m_columns; }
    /// Every block is computed and current.
    bool IsComplete() const { return m_pending == 0; }
    /// Every block SetWanted named is computed, with its columns kept when they were wanted:
    /// the view draws it exactly.
    bool HasWanted() const;
    /// Blocks computed of all (for a progress line).
    int64_t DoneBlocks() const { return static_cast<int64_t>(m_done.size()) - m_pending; }
    int64_t BlockCount() const { return static_cast<int64_t>(m_done.size()); }
    /// Counts the blocks taken in since construction: what the drawing was made from.
    uint64_t Arrivals() const { return m_arrivals; }
    /// Bytes of columns kept now.
    int64_t KeptColumnBytes() const { return m_keptBytes; }

    /// Computes whatever is missing and waits for it (the command line, the tests).
    void Complete();

private:
    struct Shared;
    struct Result;
    struct KeptBlock {
        std::vector<uint8_t> codes; ///< [channel][column][bin]
        std::list<int64_t>::iterator use;
    };

    void Follow();
    void Reshape(int64_t firstStaleBlock);
    void Collect();
    void Dispatch();
    bool Send(int64_t block);
    void TakeIn(Result& result);
    void Keep(int64_t block, std::vector<uint8_t> codes);
    void Evict();
    bool IsWanted(int64_t block) const { return block >= m_wantFirst && block < m_wantEnd; }
    /// Brings a pyramid entry up to date; false when a block under it is not computed.
    bool Ensure(int level, int64_t entry);
    uint8_t* Entry(int level, int64_t entry, int channel);
    void Invalidate(int64_t block);

    const CWaveBuffer& m_sound;
    std::shared_ptr<const CShortTimeSpectrum> m_stft;
    CThreadPool* m_pool;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<PeakChangeMark> m_mark;

    int m_channels = 0;
    uint32_t m_fullScale = 0;
    int64_t m_frames = 0;
    int64_t m_columns = 0;
    std::vector<uint8_t> m_done;      ///< per block: its maxima are current
    std::vector<uint8_t> m_inFlight;  ///< per block: a worker has it
    std::vector<uint32_t> m_version;  ///< per block: raised when it goes stale
    int64_t m_pending = 0;            ///< blocks not done
    int64_t m_scan = 0;               ///< where the search for the next stale block goes on
    int m_sent = 0;                   ///< blocks with the workers
    std::vector<std::vector<uint8_t>> m_levels;  ///< per level: [entry][channel][bin]
    std::vector<std::vector<uint8_t>> m_current; ///< per level ≥ 1: entry computed from its blocks
    std::vector<std::vector<uint8_t>> m_whole;   ///< per level ≥ 1: every block under it done
    std::unordered_map<int64_t, KeptBlock> m_kept;
    std::list<int64_t> m_useOrder; ///< kept blocks, most recently used first
    int64_t m_keptBytes = 0;
    int64_t m_budget = kDefaultColumnBudget;
    int64_t m_wantFirst = 0, m_wantEnd = 0;
    bool m_wantFine = false;
    uint64_t m_arrivals = 0;
};

} // namespace velar
