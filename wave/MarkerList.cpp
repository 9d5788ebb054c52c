/*
 * Keeps a sound's markers in a plain vector, unsorted, so lookups and neighbour searches walk all
 * records. Numbers come from m_lastNumber through NextFreeNumber, which both AddMarker and
 * MakeNumbersUnique use. After a load, records are appended with their own numbers first and made
 * unique afterwards.
 */
#include "wave/MarkerList.h"

#include <algorithm>

#include "base/TextFormat.h"

namespace velar {

// The returned reference is good only until the vector next grows or loses a record.
MarkerRecord& MarkerList::Append(const MarkerRecord& record)
{
    m_records.push_back(record);
    // Counts records, not their numbers: after loading markers 10 and 20 it is 2, and the next new
    // marker tries 3.
    ++m_lastNumber;
    return m_records.back();
}

uint32_t MarkerList::NextFreeNumber() const
{
    // Zero is skipped when the counter wraps around, and numbers that loaded markers already hold
    // are passed over.
    uint32_t n = m_lastNumber + 1;
    while (n == 0 || Find(n)) ++n;
    return n;
}

void MarkerList::MakeNumbersUnique()
{
    for (size_t i = 1; i < m_records.size(); ++i) {
        // Only earlier records are compared, so the first holder keeps its number. Loaded numbers
        // 1, 2, 2 leave m_lastNumber at 3, and the third marker becomes 4.
        const bool taken = std::any_of(m_records.begin(), m_records.begin() + static_cast<long>(i),
                                       [&](const MarkerRecord& r) { return r.number == m_records[i].number; });
        if (!taken) continue;
        const uint32_t n = NextFreeNumber();
        MarkerRecord& r = m_records[i];
        // The label and text numbers change along with the marker's own so that all three keep
        // naming the same marker.
        r.number = r.labelNumber = r.textNumber = n;
        m_lastNumber = std::max(m_lastNumber, n);
    }
}

uint32_t MarkerList::AddMarker(uint32_t frame, const std::string& text, uint32_t length)
{
    const uint32_t n = NextFreeNumber();
    MarkerRecord r;
    r.number = n;
    r.position = frame;
    r.sampleOffset = frame;
    r.labelNumber = n;
    r.text = text.empty() ? Format("Marker %u", n) : text;
    r.textNumber = n;
    r.regionLength = length;
    m_records.push_back(r);
    m_lastNumber = n;
    return n;
}

bool MarkerList::EditMarker(uint32_t number, uint32_t frame, const std::string& text, uint32_t length)
{
    for (auto& r : m_records) {
        if (r.number != number) continue;
        r.position = frame;
        r.sampleOffset = frame;
        if (!text.empty()) r.text = text;
        r.regionLength = length;
        return true;
    }
    return false;
}

bool MarkerList::RemoveMarker(uint32_t number)
{
    const auto it = std::find_if(m_records.begin(), m_records.end(), [&](const MarkerRecord& r) { return r.number == number; });
    if (it == m_records.end()) return false;
    m_records.erase(it);
    return true;
}

void MarkerList::RemoveMarkersInRange(int64_t startFrame, int64_t endFrame)
{
    // A start beyond the end matches nothing.
    std::erase_if(m_records, [&](const MarkerRecord& r) { return startFrame <= r.position && r.position <= endFrame; });
}

void MarkerList::ShiftMarkers(int64_t fromFrame, int64_t delta, int mode)
{
    for (auto& r : m_records) {
        if (static_cast<int64_t>(r.sampleOffset) < fromFrame) continue;
        int64_t moved = static_cast<int64_t>(r.sampleOffset) + (mode == 0 ? delta : -delta);
        // Worked out in 64 bits and then held to the field's range: a marker at 100 moved back by
        // 150 lands on 0 instead of wrapping to a huge frame.
        moved = std::clamp<int64_t>(moved, 0, UINT32_MAX);
        r.position = static_cast<uint32_t>(moved);
        r.sampleOffset = r.position;
    }
}

int64_t MarkerList::PrevMarkerFrame(int64_t frame) const
{
    int64_t best = 0;
    for (const auto& r : m_records) {
        const int64_t p = r.position;
        // A marker exactly at frame counts here but not in NextMarkerFrame, so a caller stepping
        // backward has to pass a frame below the current marker.
        if (p > 0 && p <= frame && p > best) best = p;
    }
    return best;
}

int64_t MarkerList::NextMarkerFrame(int64_t frame, int64_t frameCount) const
{
    int64_t best = frameCount;
    for (const auto& r : m_records) {
        const int64_t p = r.position;
        if (p > frame && p < frameCount && p < best) best = p;
    }
    return best;
}

void MarkerList::ClearMarkers()
{
    m_records.clear();
    m_lastNumber = 0;
}

const MarkerRecord* MarkerList::Find(uint32_t number) const
{
    for (const auto& r : m_records)
        if (r.number == number) return &r;
    return nullptr;
}

} // namespace velar
