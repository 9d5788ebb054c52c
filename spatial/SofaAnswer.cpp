/*
 * Flattens the outcome of a reading into bytes and rebuilds it. The order is problem, message
 * length and message, then on success rate, number of measured directions, responses, entry
 * directions and the measured pairs. Packing and unpacking must keep the same order and the same
 * integer widths.
 */
#include "spatial/SofaAnswer.h"

#include <cstring>

namespace velar {
namespace {

void Put(std::vector<uint8_t>& out, const void* data, size_t bytes)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + bytes);
}

template <typename T>
void PutValue(std::vector<uint8_t>& out, T value)
{
    Put(out, &value, sizeof value);
}

class Unpack {
public:
    explicit Unpack(const std::vector<uint8_t>& b) : m_b(b) {}
    bool Get(void* to, size_t bytes)
    {
        // m_at never passes the size, so the subtraction cannot wrap, whereas m_at + bytes could
        // for a huge count.
        if (bytes > m_b.size() - m_at) return false;
        std::memcpy(to, m_b.data() + m_at, bytes);
        m_at += bytes;
        return true;
    }
    template <typename T>
    bool Value(T& v) { return Get(&v, sizeof v); }
    size_t Left() const { return m_b.size() - m_at; }

private:
    // Only a reference, so the vector must outlive the Unpack.
    const std::vector<uint8_t>& m_b;
    size_t m_at = 0;
};

} // namespace

std::vector<uint8_t> PackSofaAnswer(const SofaReadResult& result, const HrirRingTable& table)
{
    std::vector<uint8_t> out;
    PutValue(out, static_cast<int32_t>(result.problem));
    PutValue(out, static_cast<uint64_t>(result.message.size()));
    Put(out, result.message.data(), result.message.size());
    if (!result) return out;
    PutValue(out, static_cast<int32_t>(table.sampleRate));
    // This is the only count written for the table; the other two arrays must have the sizes that
    // UnpackSofaAnswer derives from kHrirEntries and kHrirTaps.
    PutValue(out, static_cast<uint64_t>(table.measured.size()));
    Put(out, table.values.data(), table.values.size() * sizeof(double));
    Put(out, table.entryDirections.data(), table.entryDirections.size() * sizeof(double));
    for (const MeasuredDirection& m : table.measured) {
        PutValue(out, m.elevation);
        PutValue(out, m.azimuth);
    }
    return out;
}

bool UnpackSofaAnswer(const std::vector<uint8_t>& bytes, SofaReadResult& result, HrirRingTable& table)
{
    Unpack in(bytes);
    int32_t problem = 0, rate = 0;
    uint64_t length = 0, measured = 0;
    // The problem is range-checked before it becomes an enum value, and the length is held against
    // the bytes left before resize, so a damaged length cannot ask for a huge block.
    if (!in.Value(problem) || problem < 0 || problem > static_cast<int32_t>(SofaProblem::Unusable) || !in.Value(length) || length > in.Left())
        return false;
    result.problem = static_cast<SofaProblem>(problem);
    result.message.resize(length);
    if (!in.Get(result.message.data(), length)) return false;
    if (!result) return true;
    // Dividing avoids the overflow that measured * 16 could have: with 160 bytes left, at most 10
    // directions pass.
    if (!in.Value(rate) || !in.Value(measured) || measured > in.Left() / (2 * sizeof(double))) return false;
    table.sampleRate = rate;
    table.values.resize(static_cast<size_t>(kHrirEntries) * kHrirTaps);
    table.entryDirections.resize(static_cast<size_t>(kHrirEntries) * 2);
    table.measured.resize(measured);
    bool ok = in.Get(table.values.data(), table.values.size() * sizeof(double)) &&
              in.Get(table.entryDirections.data(), table.entryDirections.size() * sizeof(double));
    for (MeasuredDirection& m : table.measured) ok = ok && in.Value(m.elevation) && in.Value(m.azimuth);
    // Surplus bytes after a table count as damage too.
    return ok && in.Left() == 0;
}

} // namespace velar
