#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace velar {

class CWaveBuffer;

/// What a summary of its own that follows the sound (the spectrogram's columns) holds to learn
/// what changed: every update of the peak summary lowers it to the first frame it recomputed.
struct PeakChangeMark {
    std::atomic<int64_t> firstFrame{-1}; ///< −1: nothing changed since it was last taken
    /// The first changed frame since the last call (−1: none); from now on nothing has changed.
    int64_t Take() { return firstFrame.exchange(-1); }
    /// Lowers the mark to frame (the readers' threads may update side by side).
    void Lower(int64_t frame);
};

/// Minimum and maximum of every channel over every block of 256 frames, which the view
/// draws from when one pixel column spans 256 frames or more. A built cache has
/// frames ÷ 256 + 1 entries; an entry that covers no frame holds max 0 and min −1.
class CWavePeakCache {
public:
    static constexpr int kBlockFrames = 256;

    explicit CWavePeakCache(const CWaveBuffer& sound) : m_sound(sound) {}

    /// Fills every entry from frame 0.
    void Build();
    /// Forgets every entry.
    void Reset();
    /// Recomputes the entries from block frame ÷ 256 to the last block, growing the arrays
    /// where the sound grew; entries beyond the last block are left as they are.
    void UpdateFrom(int frame);
    /// Recomputes entries firstBlock … endBlock − 1 only (the loader fills the summary while
    /// the bytes it just read are still in the cache).
    void UpdateBlocks(int firstBlock, int endBlock);

    /// Stored words of a block, read as signed values; 0 for a block never computed.
    int16_t GetMin(int channel, int block) const;
    int16_t GetMax(int channel, int block) const;
    /// The stored words of a channel, one per block, for scans over many blocks at once
    /// (the view combines hundreds of them per pixel column). Valid until the next update.
    std::span<const int16_t> Mins(int channel) const { return m_min[channel & 1]; }
    std::span<const int16_t> Maxes(int channel) const { return m_max[channel & 1]; }
    /// frames ÷ 256 + 1 of the sound as it is now.
    int GetBlockCount() const;
    /// Entries the arrays hold (may exceed GetBlockCount after the sound shrank).
    int GetStoredCount() const { return static_cast<int>(m_min[0].size()); }

    /// A new mark that every later update lowers, for as long as its holder keeps it.
    std::shared_ptr<PeakChangeMark> WatchChanges() const;

private:
    void NoteChange(int64_t firstFrame) const;

    mutable std::vector<std::weak_ptr<PeakChangeMark>> m_marks;
    const CWaveBuffer& m_sound;
    std::vector<int16_t> m_min[2];
    std::vector<int16_t> m_max[2];
};

} // namespace velar
