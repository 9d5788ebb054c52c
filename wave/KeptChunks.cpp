/*
 * Holds the chunks a file brought and decides which of them a save may write back. Begin has to
 * precede Keep, because it empties the store and records the container, length and rate that
 * ForSave compares with. Rebase applies the same test to a new length.
 */
#include "wave/KeptChunks.h"

namespace velar {

void KeptChunks::Clear()
{
    m_container.clear();
    m_frames = 0;
    m_rate = 0;
    m_chunks.clear();
}

void KeptChunks::Begin(const std::string& container, int64_t frames, uint32_t rate)
{
    Clear();
    m_container = container;
    m_frames = frames;
    m_rate = rate;
}

void KeptChunks::Rebase(int64_t frames)
{
    std::vector<std::string> dropped;
    std::vector<KeptChunk> holding;
    // ForSave returns pointers into m_chunks, so the chunks are copied before that vector is
    // replaced.
    for (const KeptChunk* c : ForSave(m_container, frames, m_rate, dropped)) holding.push_back(*c);
    m_chunks = std::move(holding);
    m_frames = frames;
}

std::string KeptChunks::DroppedNote(const std::vector<std::string>& ids)
{
    if (ids.empty()) return {};
    std::string list;
    // The last quote is left to the return line: three ids a, b, c read "a", "b" and "c".
    for (size_t i = 0; i < ids.size(); ++i) list += (i == 0 ? "\"" : i + 1 == ids.size() ? "\" and \"" : "\", \"") + ids[i];
    return "Saved without the " + list + "\" chunk" + (ids.size() > 1 ? "s" : "") +
           " of the original file: the sound's length or rate has changed since.";
}

bool KeptChunks::IsPadding(const std::string& id) { return id == "JUNK" || id == "junk" || id == "PAD " || id == "FLLR"; }

std::vector<const KeptChunk*> KeptChunks::ForSave(const std::string& container, int64_t frames, uint32_t rate,
                                                  std::vector<std::string>& dropped) const
{
    std::vector<const KeptChunk*> kept;
    // Another container keeps nothing and adds nothing to dropped, so DroppedNote stays empty.
    if (container != m_container) return kept;
    const bool lengthChanged = frames != m_frames;
    const bool rateChanged = rate != m_rate;
    for (const KeptChunk& c : m_chunks) {
        const bool stale = (c.id == "fact" && lengthChanged) || (c.id == "smpl" && (lengthChanged || rateChanged));
        if (stale)
            dropped.push_back(c.id);
        else
            kept.push_back(&c);
    }
    return kept;
}

} // namespace velar
