/*
 * Keeps a plain reference copy of a sound document and reports where the real document departs
 * from it. The edits work directly on interleaved integer samples and a marker list in the order
 * markers were added, while the undo store keeps whole snapshots and a position among them. The
 * two sides do not call each other: an edit takes no undo step, so whoever drives the model
 * records the state and shows the snapshot that undo or redo returns. Disagreement then compares
 * both sides, from the format down to the undo position.
 */
#include "tests/soak/SoundModel.h"

#include <algorithm>
#include <cmath>

#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "tests/support/SoundCompare.h"

namespace velar::soak {

// With six records and position 3, dropping the oldest makes the shown one number 2; it goes with
// all after it, one record stays, and the present state becomes the second.
void ModelUndo::Record(const ModelState& present)
{
    int shown = position;
    if (static_cast<int>(records.size()) >= kDepth) {
        records.erase(records.begin());
        // The shown record moves down one place with the rest; at position 1 it was itself the one
        // dropped, so 0 results and the erase below starts at the front.
        if (shown != 0) --shown;
    }
    if (position != 0) records.erase(records.begin() + std::max(shown - 1, 0), records.end());
    records.push_back(present);
    position = 0;
}

// With three records at position 0, the present state becomes the fourth, position goes from 4 to
// 3 and the third is returned. The pointer leads into the vector, so it holds only until the next
// Record.
const ModelState* ModelUndo::Undo(const ModelState& present)
{
    if (records.empty()) return nullptr;
    if (position == 0) {
        // The present state becomes a record first, so that Redo can come back to it.
        Record(present);
        position = static_cast<int>(records.size());
    }
    // Position 1 shows the oldest record, with nothing before it.
    if (position <= 1) return nullptr;
    --position;
    return &records[static_cast<size_t>(position - 1)];
}

const ModelState* ModelUndo::Redo()
{
    if (!CanRedo()) return nullptr;
    ++position;
    return &records[static_cast<size_t>(position - 1)];
}

int Model::Stored(float v, int lowest, int highest)
{
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(v)) return 0;
    const double t = std::trunc(static_cast<double>(v));
    // The clamp comes before the conversion, since a float beyond int's range cannot be converted
    // either.
    return static_cast<int>(std::clamp(t, static_cast<double>(lowest), static_cast<double>(highest)));
}

void Model::ConvertBits(ModelSound& sound, int bits)
{
    // Scaling a second time would ruin values that already have this width.
    if (bits == sound.bits) return;
    // The value keeps its sign and is scaled by 256; 16 → 8 shifts arithmetically.
    for (int& v : sound.values) v = bits == 16 ? v * 256 : (v >= 0 ? v / 256 : -((-v + 255) / 256));
    sound.bits = bits;
}

void Model::ConvertChannels(ModelSound& sound, int channels, int mode)
{
    if (channels == sound.channels) return;
    const int frames = sound.Frames();
    std::vector<int> out;
    out.reserve(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f) {
        if (channels == 2) {
            const int v = sound.values[static_cast<size_t>(f)];
            out.push_back(mode == 1 ? 0 : v);
            out.push_back(mode == 0 ? 0 : v);
        } else {
            // Getting here means the source is stereo, as equal channel counts returned above.
            const int l = sound.values[2 * static_cast<size_t>(f)], r = sound.values[2 * static_cast<size_t>(f) + 1];
            if (mode == 0) out.push_back(l);
            else if (mode == 1) out.push_back(r);
            // 16 bits: the sum halved toward zero; 8 bits: the stored bytes' sum halved, rounded down.
            else if (sound.bits == 16) out.push_back((l + r) / 2);
            else out.push_back(((l + 128) + (r + 128)) / 2 - 128);
        }
    }
    // Values and channel count must change together, because Frames() divides one by the other.
    sound.values = std::move(out);
    sound.channels = channels;
}

void Model::SetRate(int rate) { sound.rate = rate; }

// Needs 0 ≤ start ≤ end ≤ Frames() and values in whole frames of the sound's channel count; values
// must not be the sound's own vector, which is erased from first.
void Model::Replace(int start, int end, const std::vector<int>& values)
{
    const int ch = sound.channels;
    const int frames = static_cast<int>(values.size()) / ch;
    sound.values.erase(sound.values.begin() + static_cast<ptrdiff_t>(start) * ch, sound.values.begin() + static_cast<ptrdiff_t>(end) * ch);
    sound.values.insert(sound.values.begin() + static_cast<ptrdiff_t>(start) * ch, values.begin(), values.end());
    // An insertion is kept apart because the inclusive test below would delete a marker standing
    // right at start.
    if (start == end) {
        for (ModelMarker& m : markers)
            if (static_cast<int64_t>(m.frame) >= start) m.frame += static_cast<uint32_t>(frames);
    } else {
        std::erase_if(markers, [&](const ModelMarker& m) { return start <= static_cast<int64_t>(m.frame) && m.frame <= static_cast<uint32_t>(end); });
        // Putting 4 frames in place of 10 … 20 moves a marker from 25 to 19.
        for (ModelMarker& m : markers)
            if (static_cast<int64_t>(m.frame) >= end)
                m.frame = static_cast<uint32_t>(std::max<int64_t>(0, static_cast<int64_t>(m.frame) + frames - (end - start)));
    }
    modified = true;
}

// Clip values are used as they stand, so the clip must already have the sound's channels and bits.
// An empty sound or clip, or a length below 1, changes nothing.
bool Model::Mix(int start, int length, double clipGain, double soundGain)
{
    const int ch = sound.channels;
    const int64_t frames = sound.Frames(), clipFrames = clip.Frames();
    if (frames == 0 || length <= 0 || clipFrames == 0) return false;
    start = std::clamp<int>(start, 0, static_cast<int>(frames));
    const int64_t soundLeft = frames - start;
    // With 10 frames, start 8, a 5-frame clip and length 20, the region is 5: two frames are
    // mixed, three hold the clip alone, and the sound grows to 13.
    const int64_t region = std::min<int64_t>(length, std::max(soundLeft, clipFrames));
    if (start + region > frames) sound.values.resize(static_cast<size_t>(start + region) * ch, 0);
    const int64_t n = region * ch, both = std::min(soundLeft, clipFrames) * ch, soundOnly = soundLeft * ch;
    for (int64_t i = 0; i < n; ++i) {
        int& out = sound.values[static_cast<size_t>(start * ch + i)];
        const double a = i < clipFrames * ch ? clip.values[static_cast<size_t>(i)] * clipGain : 0.0;
        const double b = i < soundOnly ? out * soundGain : 0.0;
        const double v = i < both ? a + b : i < soundOnly ? b : a;
        out = static_cast<int>(std::clamp(v, static_cast<double>(sound.Lowest()), static_cast<double>(sound.Highest())));
    }
    modified = true;
    return true;
}

uint32_t Model::AddMarker(uint32_t frame, const std::string& text, uint32_t length)
{
    // The next number after the last one handed out that no marker has.
    uint32_t number = lastMarkerNumber + 1;
    while (number == 0 || std::any_of(markers.begin(), markers.end(), [&](const ModelMarker& m) { return m.number == number; })) ++number;
    // After the count wraps past 0 a low free number may be given, and the maximum keeps the last
    // number from falling back.
    lastMarkerNumber = std::max(lastMarkerNumber, number);
    markers.push_back({number, frame, text.empty() ? "Marker " + std::to_string(number) : text, length});
    modified = true;
    return number;
}

// Empty text keeps the old text, and the marker keeps its place in the list.
bool Model::MoveMarker(uint32_t number, uint32_t frame, const std::string& text, uint32_t length)
{
    for (ModelMarker& m : markers) {
        if (m.number != number) continue;
        m.frame = frame;
        if (!text.empty()) m.text = text;
        m.length = length;
        modified = true;
        return true;
    }
    return false;
}

// lastMarkerNumber stays, so the freed number is not handed straight out again.
bool Model::RemoveMarker(uint32_t number)
{
    const auto it = std::find_if(markers.begin(), markers.end(), [&](const ModelMarker& m) { return m.number == number; });
    if (it == markers.end()) return false;
    markers.erase(it);
    modified = true;
    return true;
}

std::string Disagreement(const Model& model, const CSoundDoc& doc)
{
    const CDocSound& s = doc.Sound();
    const ModelSound& m = model.sound;
    const WaveFormat& f = s.GetWaveFormat();
    const int align = m.channels * m.bits / 8;
    // The format goes first, since the sample loop relies on equal channel counts.
    if (f.formatTag != 1 || f.channels != m.channels || f.bitsPerSample != m.bits || static_cast<int>(f.samplesPerSec) != m.rate ||
        f.blockAlign != align || f.avgBytesPerSec != static_cast<uint32_t>(m.rate * align))
        return Format("format %u ch %u bits %u Hz (align %u, %u B/s), the model %d ch %d bits %d Hz", f.channels, f.bitsPerSample,
                      f.samplesPerSec, f.blockAlign, f.avgBytesPerSec, m.channels, m.bits, m.rate);
    if (s.GetFrameCount() != m.Frames()) return Format("%d frames, the model %d", s.GetFrameCount(), m.Frames());
    for (int frame = 0; frame < m.Frames(); ++frame)
        for (int c = 0; c < m.channels; ++c) {
            const int want = m.values[static_cast<size_t>(frame) * m.channels + c];
            if (s.GetSample(c, frame) != want)
                return Format("frame %d channel %d holds %d, the model %d", frame, c, s.GetSample(c, frame), want);
        }
    if (std::string inner = test::SoundInconsistency(s); !inner.empty()) return inner;

    const auto& records = s.Markers().Records();
    // Equal counts keep the index below valid in both lists, which must also agree in order.
    if (records.size() != model.markers.size()) return Format("%zu markers, the model %zu", records.size(), model.markers.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const MarkerRecord& r = records[i];
        const ModelMarker& w = model.markers[i];
        if (r.number != w.number || r.position != w.frame || r.text != w.text || r.regionLength != w.length)
            return Format("marker %zu is #%u at %u \"%s\" length %u, the model #%u at %u \"%s\" length %u", i, r.number, r.position,
                          r.text.c_str(), r.regionLength, w.number, w.frame, w.text.c_str(), w.length);
    }
    if (s.Markers().LastNumber() != model.lastMarkerNumber)
        return Format("the next marker number follows %u, the model %u", s.Markers().LastNumber(), model.lastMarkerNumber);
    if (s.IsModified() != model.modified) return Format("modified is %d, the model %d", s.IsModified(), model.modified);

    const CUndoManager& u = doc.Undo();
    if (u.GetRecordCount() != static_cast<int>(model.undo.records.size()) || u.GetPosition() != model.undo.position)
        return Format("%d undo steps at %d, the model %zu at %d", u.GetRecordCount(), u.GetPosition(), model.undo.records.size(),
                      model.undo.position);
    if (u.CanUndo() != model.undo.CanUndo() || u.CanRedo() != model.undo.CanRedo())
        return Format("undo %d redo %d, the model %d %d", u.CanUndo(), u.CanRedo(), model.undo.CanUndo(), model.undo.CanRedo());
    return {};
}

} // namespace velar::soak
