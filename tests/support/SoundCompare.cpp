/*
 * Compares sounds for tests and reports the first disagreement found as readable text, with an
 * empty string meaning agreement. One entry point sets two sounds side by side, going from format
 * to data size to the parts chosen by the caller's flags. The other looks at a single sound, first
 * checking its sizes against its format record and then recomputing its peak summary from the
 * samples. Both stop at the first finding, so later checks can rely on what earlier ones
 * established, and neither changes the sounds it reads.
 */
#include "tests/support/SoundCompare.h"

#include <algorithm>
#include <cstring>

#include "base/TextFormat.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

std::string FormatText(const WaveFormat& f)
{
    return Format("tag %u, %u ch, %u Hz, %u B/s, align %u, %u bits", f.formatTag, f.channels, f.samplesPerSec,
                  f.avgBytesPerSec, f.blockAlign, f.bitsPerSample);
}

// Markers are compared by index, so the same markers in another order count as a difference. The
// count is checked first, which keeps the loop within both lists. The message prints the numeric
// extras even when extras is false.
std::string MarkerDifference(const MarkerList& a, const MarkerList& b, bool extras)
{
    if (a.Count() != b.Count()) return Format("%d markers against %d", a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        const MarkerRecord& x = a.Records()[i];
        const MarkerRecord& y = b.Records()[i];
        if (x.number != y.number || x.position != y.position || x.text != y.text ||
            (extras && (x.regionLength != y.regionLength || x.purpose != y.purpose || x.countryLanguage != y.countryLanguage ||
                        x.dialectCodePage != y.dialectCodePage || x.note != y.note)))
            return Format("marker %d: #%u at %u \"%s\" length %u purpose %08x %08x %08x against #%u at %u \"%s\" length %u "
                          "purpose %08x %08x %08x",
                          i, x.number, x.position, x.text.c_str(), x.regionLength, x.purpose, x.countryLanguage,
                          x.dialectCodePage, y.number, y.position, y.text.c_str(), y.regionLength, y.purpose,
                          y.countryLanguage, y.dialectCodePage);
    }
    return {};
}

} // namespace

std::string SoundDifference(const CWaveBuffer& a, const CWaveBuffer& b, SoundFields fields)
{
    // Without formatRecord, two sounds whose records differ only in formatTag still pass. The
    // message prints both whole records either way.
    if (fields.formatRecord ? !(a.GetWaveFormat() == b.GetWaveFormat())
                            : a.GetChannels() != b.GetChannels() || a.GetBitsPerSample() != b.GetBitsPerSample() ||
                                  a.GetRate() != b.GetRate())
        return "format " + FormatText(a.GetWaveFormat()) + " against " + FormatText(b.GetWaveFormat());
    // This comes before the byte comparison because std::mismatch gets no end for the second block
    // and would read past a shorter one.
    if (a.GetDataSize() != b.GetDataSize()) return Format("%d data bytes against %d", a.GetDataSize(), b.GetDataSize());
    if (fields.samples && a.GetDataSize() > 0) {
        const uint8_t* p = a.GetData();
        const uint8_t* q = b.GetData();
        const auto where = std::mismatch(p, p + a.GetDataSize(), q);
        if (where.first != p + a.GetDataSize())
            return Format("byte %d of the samples: %02x against %02x", static_cast<int>(where.first - p), *where.first,
                          *where.second);
    }
    if (fields.markers)
        if (std::string d = MarkerDifference(a.Markers(), b.Markers(), fields.markerExtras); !d.empty()) return d;
    if (fields.keptChunks) {
        const auto& x = a.Kept().Chunks();
        const auto& y = b.Kept().Chunks();
        if (x.size() != y.size()) return Format("%zu kept chunks against %zu", x.size(), y.size());
        // Position matters here too: each chunk must match its counterpart in id, body and place.
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].id != y[i].id || x[i].body != y[i].body || x[i].place != y[i].place)
                return Format("kept chunk %zu: \"%s\" of %zu bytes against \"%s\" of %zu bytes", i, x[i].id.c_str(), x[i].body.size(),
                              y[i].id.c_str(), y[i].body.size());
    }
    if (fields.auOrigin && (a.GetAnnotation() != b.GetAnnotation() || a.GetAuMagic() != b.GetAuMagic() ||
                            a.GetAuEncoding() != b.GetAuEncoding()))
        return Format("AU origin \"%s\" %08x/%u against \"%s\" %08x/%u", a.GetAnnotation().c_str(), a.GetAuMagic(),
                      a.GetAuEncoding(), b.GetAnnotation().c_str(), b.GetAuMagic(), b.GetAuEncoding());
    return {};
}

std::string SoundInconsistency(const CWaveBuffer& sound)
{
    const WaveFormat& f = sound.GetWaveFormat();
    // Must precede the remainder below, which would divide by zero. A sound with no block align is
    // accepted as long as it holds no data.
    if (f.blockAlign == 0) return sound.GetDataSize() == 0 ? "" : "data without a block align";
    // With 4-byte frames, 10 data bytes leave a remainder of 2 and are reported.
    if (sound.GetDataSize() % f.blockAlign != 0) return Format("%d data bytes are no whole number of %u-byte frames", sound.GetDataSize(), f.blockAlign);
    if (sound.GetChannels() != f.channels || sound.GetBytesPerSample() * 8 != f.bitsPerSample)
        return "working copies " + Format("%d ch, %d bytes", sound.GetChannels(), sound.GetBytesPerSample()) +
               " against the record's " + FormatText(f);
    if (sound.GetDataSize() > 0 && !sound.GetData()) return "data size without a block";

    const int frames = sound.GetFrameCount();
    const CWavePeakCache& peaks = sound.Peaks();
    const int blocks = peaks.GetBlockCount();
    // Holding more stored blocks than GetBlockCount is accepted; fewer would leave the loop below
    // asking for blocks that were not stored.
    if (peaks.GetStoredCount() < blocks) return Format("the summary holds %d blocks of %d", peaks.GetStoredCount(), blocks);
    for (int block = 0; block < blocks; ++block) {
        const int from = block * CWavePeakCache::kBlockFrames;
        // The last block may be partly filled, so its end is cut to the frame count. With one
        // frame more than kBlockFrames, block 1 covers a single frame.
        const int to = std::min(frames, from + CWavePeakCache::kBlockFrames);
        for (int c = 0; c < sound.GetChannels(); ++c) {
            // These values stay when from is not below to, so an empty block is expected to hold
            // minimum -1 and maximum 0.
            int lo = -1, hi = 0; // a block that covers no frame
            if (from < to) {
                // Starting from the block's first sample rather than from zero keeps a block of
                // only positive or only negative samples exact: 5, 9, 7 gives 5 and 9, not 0 and
                // 9.
                lo = hi = sound.GetSample(c, from);
                for (int frame = from + 1; frame < to; ++frame) {
                    lo = std::min(lo, sound.GetSample(c, frame));
                    hi = std::max(hi, sound.GetSample(c, frame));
                }
            }
            if (peaks.GetMin(c, block) != lo || peaks.GetMax(c, block) != hi)
                return Format("summary block %d channel %d holds %d … %d, its frames %d … %d", block, c, peaks.GetMin(c, block),
                              peaks.GetMax(c, block), lo, hi);
        }
    }
    return {};
}

} // namespace velar::test
