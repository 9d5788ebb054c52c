/*
 * Cuts a sound at its markers and writes each stretch to a sound file of its own. SaveRegions
 * drives the rest: it gets the stretches from RegionsBetweenMarkers, makes and checks a name for
 * each with RegionFileName, and only then copies them out one at a time with ExtractRegion and
 * writes them. The source sound is read and not changed. Each part lives for one turn of the
 * writing loop, so no more than one copied region is held at a time.
 */
#include "wave/RegionSplit.h"

#include <algorithm>
#include <cstring>

#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// A label as one path component: no folder can be named through it.
std::string SafeLabel(const std::string& label)
{
    std::string safe = label;
    for (char& c : safe)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    // An empty label would add nothing to the name, and "." or ".." alone would name a folder.
    if (safe.empty() || safe == "." || safe == "..") safe = "_";
    return safe;
}

} // namespace

std::vector<SoundRegion> RegionsBetweenMarkers(const CWaveBuffer& sound)
{
    const int frames = sound.GetFrameCount();
    std::vector<std::pair<int, std::string>> cuts;
    // Positions are clamped while still unsigned; one above the int range would otherwise turn
    // negative in the cast and sort to the front.
    for (const auto& m : sound.Markers().Records()) cuts.push_back({static_cast<int>(std::min<uint32_t>(m.position, static_cast<uint32_t>(frames))), m.text});
    // Stable, so markers at the same frame keep their order in the list and the last of them gives
    // the label.
    std::stable_sort(cuts.begin(), cuts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SoundRegion> regions;
    int start = 0;
    std::string label = "start";
    // With 100 frames and markers "a" at 40, "b" at 40 and "c" at 250, the cuts are 40, 40 and
    // 100. The first yields 0…40 "start", the second only changes the label to "b", the third
    // yields 40…100 "b". Nothing is left for "c".
    for (const auto& [at, text] : cuts) {
        if (at > start) regions.push_back({start, at, label});
        if (at >= start) {
            start = at;
            label = text;
        }
    }
    if (frames > start) regions.push_back({start, frames, label});
    return regions;
}

bool ExtractRegion(const CWaveBuffer& sound, const SoundRegion& region, CWaveBuffer& out)
{
    // The region must lie within the sound, 0 ≤ start ≤ end ≤ its frame count, as those of
    // RegionsBetweenMarkers do; the copy below relies on it.
    const int frames = region.end - region.start;
    if (!out.Create(sound.GetChannels(), sound.GetBitsPerSample(), sound.GetRate(), frames)) return false;
    const size_t frameBytes = static_cast<size_t>(sound.GetBlockAlign());
    if (frames > 0) std::memcpy(out.GetData(), sound.GetData() + static_cast<size_t>(region.start) * frameBytes, static_cast<size_t>(frames) * frameBytes);
    out.SetOrigin(sound.GetOrigin());
    out.SetAnnotation(sound.GetAnnotation());
    out.SetAuOrigin(sound.GetAuMagic(), sound.GetAuEncoding());
    out.ClearMarkers();
    // Each record is taken by value, so shifting it leaves the source's marker alone. A marker on
    // the boundary between two regions goes to the one it opens.
    for (MarkerRecord r : sound.Markers().Records()) {
        if (r.position < static_cast<uint32_t>(region.start) || r.position >= static_cast<uint32_t>(region.end)) continue;
        r.position = r.sampleOffset = r.position - static_cast<uint32_t>(region.start);
        // The position is already relative and below frames, so the subtraction cannot wrap. For
        // region 100…150, a marker at 120 of length 60 becomes position 20 with length 30.
        r.regionLength = std::min<uint32_t>(r.regionLength, static_cast<uint32_t>(frames) - r.position);
        out.Markers().Append(r);
    }
    out.Peaks().Build();
    return true;
}

bool RegionFileName(const std::string& pattern, int number, const std::string& label, std::string& name, std::string& error)
{
    name.clear();
    bool numbered = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
            continue;
        }
        // j runs ahead over the zero flag and the width to the conversion letter, while i stays on
        // the percent sign so that "%%" can be told from something like "%5%".
        size_t j = i + 1;
        const bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero) ++j;
        int width = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100) width = width * 10 + (pattern[j++] - '0');
        // A pattern that ends inside a conversion yields the null character here, which matches no
        // case and ends in the error. So does a width of four digits: the scan stops once width
        // reaches 100, and the next digit is taken for the letter.
        const char conversion = j < pattern.size() ? pattern[j] : '\0';
        if (conversion == 'd') {
            std::string digits = std::to_string(number);
            // For number 7, "%02d" gives "07", "%3d" gives two spaces and 7, and "%d" gives "7". A
            // number longer than the width is kept whole.
            if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), zero ? '0' : ' ');
            name += digits;
            numbered = true;
        } else if (conversion == 's' && !zero && width == 0) {
            name += SafeLabel(label);
        } else if (conversion == '%' && j == i + 1) {
            name += '%';
        } else {
            error = "the pattern \"" + pattern + "\" may hold only %d (the number, %02d for two digits), %s (the label) and %%";
            return false;
        }
        i = j;
    }
    if (!numbered) {
        error = "the pattern \"" + pattern + "\" needs %d for the number, so that every region gets a file of its own";
        return false;
    }
    return true;
}

bool SaveRegions(const CWaveBuffer& sound, const std::string& pattern, bool saveMarkers, std::vector<SavedRegion>& saved, std::string& error)
{
    saved.clear();
    if (sound.Markers().Count() == 0) {
        error = "the sound has no markers to split at";
        return false;
    }
    const auto regions = RegionsBetweenMarkers(sound);
    std::vector<std::string> names;
    for (size_t i = 0; i < regions.size(); ++i) {
        std::string name;
        // Numbers follow the stretches kept, not the markers, so skipped empty stretches leave no
        // gaps.
        if (!RegionFileName(pattern, static_cast<int>(i + 1), regions[i].label, name, error)) return false;
        if (SoundFileTypeOf(name) == SoundFileType::Unknown) {
            error = name + ": not a sound file name (.wav, .au, .snd, .aiff, .aif, .aifc)";
            return false;
        }
        names.push_back(name);
    }
    // Regions written before a failure stay on disk, and saved tells the caller which they are.
    for (size_t i = 0; i < regions.size(); ++i) {
        CWaveBuffer part;
        if (!ExtractRegion(sound, regions[i], part)) {
            error = names[i] + ": Memory Allocation Failure.";
            return false;
        }
        if (!WriteSoundFile(names[i], part, saveMarkers)) {
            const std::string reason = part.GetErrorReason().empty() ? "" : " (" + part.GetErrorReason() + ")";
            error = names[i] + ": " + (part.GetError().empty() ? "cannot be written" : part.GetError()) + reason;
            return false;
        }
        saved.push_back({names[i], regions[i], part.GetSaveNote()});
    }
    return true;
}

} // namespace velar
