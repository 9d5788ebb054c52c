#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velar {

/// Where a kept chunk stood: before the format chunk ("fmt ", "COMM"), between it and the
/// sample data, or after the samples.
enum class ChunkPlace : uint8_t { BeforeFormat, BeforeData, AfterData };

/// One chunk of a file that the program does not interpret, kept byte for byte.
struct KeptChunk {
    std::string id;            ///< four characters: "bext", "LIST", "iXML", "NAME"
    std::vector<uint8_t> body; ///< the chunk's data, without its header and pad byte
    ChunkPlace place = ChunkPlace::AfterData;
};

/// The chunks a sound brought from its file, written back on a save into a file of the same
/// container, in their order. Chunks whose contents an edit made false are left out then:
/// "fact" (a frame count) after a change of length, "smpl" (sample period and loop frames)
/// after a change of rate or length.
class KeptChunks {
public:
    void Clear();
    /// Starts a new store for a file of container ("WAV", "AIFF") holding frames at rate.
    void Begin(const std::string& container, int64_t frames, uint32_t rate);
    void Keep(KeptChunk chunk) { m_chunks.push_back(std::move(chunk)); }

    const std::string& Container() const { return m_container; }
    int64_t Frames() const { return m_frames; }
    uint32_t Rate() const { return m_rate; }
    const std::vector<KeptChunk>& Chunks() const { return m_chunks; }
    bool Empty() const { return m_chunks.empty(); }

    /// The chunks that still hold for a sound of frames at rate saved into container, in
    /// their order; the ids of those left out are added to dropped.
    std::vector<const KeptChunk*> ForSave(const std::string& container, int64_t frames, uint32_t rate,
                                          std::vector<std::string>& dropped) const;

    /// Takes frames as the length the chunks describe, leaving out those that no longer hold
    /// for it (a file cut short opens with fewer frames than its chunks count).
    void Rebase(int64_t frames);

    /// The status-bar line for chunks a save left out; empty when none were.
    static std::string DroppedNote(const std::vector<std::string>& ids);

    /// Whether the program sets a chunk of this id aside on reading, neither interpreting nor
    /// keeping it (padding).
    static bool IsPadding(const std::string& id);

private:
    std::string m_container;
    int64_t m_frames = 0;
    uint32_t m_rate = 0;
    std::vector<KeptChunk> m_chunks;
};

} // namespace velar
