/*
 * Reads and writes a WAV file's markers, which are split between a cue chunk and an "adtl" list.
 * ReadWavMarkers builds one record per cue point, then ReadAdtl attaches labels, notes and region
 * data, using Claim to match them by number. The list never adds records, so without cue points
 * there are no markers. WriteWavMarkers writes the cue points first and then the list that refers
 * to them.
 */
#include "wave/WavMarkers.h"

#include <algorithm>
#include <cstring>

#include "base/TextFormat.h"

namespace velar {
namespace {

// The record the k-th chunk of one kind naming `name` belongs to: the first with that number
// that no chunk of the kind has reached yet.
MarkerRecord* Claim(std::vector<MarkerRecord>& records, std::vector<bool>& taken, uint32_t name)
{
    // Numbers may repeat: if two cue points are both 1, the first label naming 1 goes to the first
    // record and the second label to the second. The taken vector must be as long as records.
    for (size_t i = 0; i < records.size(); ++i)
        if (!taken[i] && records[i].number == name) {
            taken[i] = true;
            return &records[i];
        }
    return nullptr;
}

std::string TextOf(RiffReader& riff, int64_t bytes, bool& ok)
{
    std::string text(static_cast<size_t>(std::max<int64_t>(bytes, 0)), '\0');
    ok = text.empty() || riff.Read(text.data(), text.size());
    // Cuts the text at its first zero byte. Text stored without one is kept whole, since the
    // string supplies its own terminator.
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool ReadAdtl(RiffReader& riff, const RiffChunk& list, std::vector<MarkerRecord>& records)
{
    // Each kind has its own marks, so a record that has received its label can still receive a
    // note and a text chunk.
    std::vector<bool> labelled(records.size(), false), noted(records.size(), false), described(records.size(), false);
    size_t inOrder = 0; // labels naming no cue point go to the next unlabelled one
    const int64_t limit = riff.LimitOf(&list);
    size_t labels = 0;
    for (int64_t pos = list.dataOffset + 4; pos + 8 <= limit;) {
        uint8_t h[8];
        if (!riff.Seek(pos) || !riff.Read(h, 8)) return false;
        RiffChunk ck;
        ck.id = ReadLE32(h);
        ck.size = ReadLE32(h + 4);
        ck.dataOffset = pos + 8;
        // A chunk claiming more than its list holds is read only up to the list's limit.
        const int64_t avail = std::min<int64_t>(ck.size, limit - ck.dataOffset);
        uint8_t b[20];
        if ((ck.id == FourCC("labl") || ck.id == FourCC("note")) && avail >= 4) {
            if (!riff.Read(b, 4)) return false;
            const uint32_t name = ReadLE32(b);
            bool ok = true;
            const std::string text = TextOf(riff, avail - 4, ok);
            if (!ok) return false;
            if (ck.id == FourCC("note")) {
                if (MarkerRecord* r = Claim(records, noted, name)) r->note = text;
            } else {
                MarkerRecord* r = Claim(records, labelled, name);
                // If the cue points are 1 and 2 but both labels name 0, Claim finds nothing and
                // the labels go to the first and second record in turn.
                if (!r) {
                    while (inOrder < records.size() && labelled[inOrder]) ++inOrder;
                    if (inOrder < records.size()) {
                        labelled[inOrder] = true;
                        r = &records[inOrder];
                    }
                }
                if (r) {
                    // Keeps the number the label gave, which differs from the cue number when the
                    // label was placed by order.
                    r->labelNumber = name;
                    r->text = text;
                    ++labels;
                }
            }
        } else if (ck.id == FourCC("ltxt") && avail >= 20) {
            if (!riff.Read(b, 20)) return false;
            if (MarkerRecord* r = Claim(records, described, ReadLE32(b))) {
                r->textNumber = r->number;
                r->regionLength = ReadLE32(b + 4);
                r->purpose = ReadLE32(b + 8);
                r->countryLanguage = ReadLE32(b + 12);
                r->dialectCodePage = ReadLE32(b + 16);
            }
        }
        // The next position is computed from the chunk header, so unknown or partly read chunks
        // are passed over correctly.
        pos = ck.Next();
    }
    // Fewer placed labels than cue points counts as a failure, although the records stay usable
    // with their default texts.
    return labels >= records.size();
}

} // namespace

bool ReadWavMarkers(RiffReader& riff, const RiffChunk& riffChunk, std::vector<MarkerRecord>& records)
{
    records.clear();
    RiffChunk cue;
    riff.Seek(riffChunk.dataOffset + 4);
    // A file without a cue chunk simply has no markers, which is success.
    if (riff.Descend(cue, &riffChunk, FourCC("cue ")) != 0) return true;
    uint8_t countBytes[4];
    uint32_t count = 0;
    if (cue.size >= 4 && riff.Read(countBytes, 4)) count = ReadLE32(countBytes);
    // The count in the file is not taken at its word before resizing: a 52-byte chunk holds (52 -
    // 4) / 24 = 2 cue points, whatever it claims.
    const int64_t holds = std::max<int64_t>(0, (std::min<int64_t>(cue.End(), riff.FileSize()) - cue.dataOffset - 4) / 24);
    count = static_cast<uint32_t>(std::min<int64_t>(count, holds));
    bool ok = true;
    records.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b[24];
        if (!riff.Read(b, 24)) {
            // Only fully read cue points are kept.
            records.resize(i);
            ok = false;
            break;
        }
        MarkerRecord& r = records[i];
        r.number = r.labelNumber = r.textNumber = ReadLE32(b);
        r.regionLength = 0;
        r.purpose = 0;
        r.cueChunkId = ReadLE32(b + 8);
        r.chunkStart = ReadLE32(b + 12);
        r.blockStart = ReadLE32(b + 16);
        const uint32_t position = ReadLE32(b + 4), sampleOffset = ReadLE32(b + 20);
        // The sample offset is used only for a cue point in the data chunk with a chunk start of
        // 0; otherwise the position field is.
        r.position = r.sampleOffset = r.cueChunkId == FourCC("data") && r.chunkStart == 0 ? sampleOffset : position;
        // This text stands unless a label replaces it.
        r.text = Format("Marker %u", r.number);
    }
    RiffChunk list;
    riff.Seek(riffChunk.dataOffset + 4);
    unsigned found = riff.Descend(list, &riffChunk, FourCC("LIST"), FourCC("adtl"));
    if (found != 0) {
        // Some files carry the list after the RIFF chunk, so the second search starts there and
        // has no parent to confine it.
        riff.Seek(riffChunk.Next());
        found = riff.Descend(list, nullptr, FourCC("LIST"), FourCC("adtl"));
    }
    // Without a list the cue points stand as they are: a list is optional.
    if (found == 0 && !ReadAdtl(riff, list, records)) ok = false;
    return ok;
}

bool WriteWavMarkers(RiffWriter& riff, const std::vector<MarkerRecord>& records)
{
    const int64_t cueStart = riff.Open(FourCC("cue "));
    bool ok = cueStart >= 0 && riff.WriteLE32(static_cast<uint32_t>(records.size()));
    for (const auto& r : records) {
        // The position goes into both fields, and with the "data" id and zero chunk start the
        // reader picks the sample offset, so it returns unchanged.
        ok = ok && riff.WriteLE32(r.number) && riff.WriteLE32(r.position) && riff.WriteLE32(FourCC("data")) && riff.WriteLE32(0) &&
             riff.WriteLE32(0) && riff.WriteLE32(r.position);
    }
    ok = ok && riff.Close(cueStart);
    // Labels and notes before the text chunks: libsndfile stops reading a list at its first "ltxt".
    const int64_t listStart = ok ? riff.Open(FourCC("LIST"), FourCC("adtl")) : -1;
    ok = ok && listStart >= 0;
    auto text = [&](uint32_t id, uint32_t number, const std::string& s) {
        const int64_t c = riff.Open(id);
        // No terminating zero is written; the chunk's size marks the end of the text, and TextOf
        // accepts that.
        return c >= 0 && riff.WriteLE32(number) && riff.Write(s.data(), s.size()) && riff.Close(c);
    };
    // Even an empty text gets a label, because ReadAdtl expects one per cue point; notes are
    // written only when present.
    for (const auto& r : records) ok = ok && text(FourCC("labl"), r.number, r.text);
    for (const auto& r : records) ok = ok && (r.note.empty() || text(FourCC("note"), r.number, r.note));
    for (const auto& r : records) {
        if (!ok) break;
        const int64_t c = riff.Open(FourCC("ltxt"));
        ok = c >= 0 && riff.WriteLE32(r.number) && riff.WriteLE32(r.regionLength) && riff.WriteLE32(r.purpose) &&
             riff.WriteLE32(r.countryLanguage) && riff.WriteLE32(r.dialectCodePage) && riff.Close(c);
    }
    // The list is closed after all its subchunks, so that its size covers them.
    return ok && riff.Close(listStart);
}

} // namespace velar
