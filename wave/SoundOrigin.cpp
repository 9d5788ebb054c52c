/*
 * Builds the sentences that tell what opening a sound file changed or left out. NoteCutShort adds
 * its sentence to the origin's notes, and Notice puts the conversion sentence, if Converted holds,
 * ahead of those notes. A note therefore has to be added before Notice is called to show up in it.
 */
#include "wave/SoundOrigin.h"

#include <algorithm>

#include "base/TextFormat.h"

namespace velar {

bool SoundOrigin::Converted() const
{
    if (container.empty()) return false;
    const bool law = encoding.coding == SampleCoding::MuLaw || encoding.coding == SampleCoding::ALaw;
    // μ-law or A-law alone does not count as a conversion in an AU file, but more than two
    // channels still does.
    return encoding.LosesPrecision() || channels > 2 || (law && container != "AU");
}

std::string SoundOrigin::Description() const
{
    std::string text = encoding.Name() + " " + container;
    if (channels > 2) text += Format(", %d channels", channels);
    return text;
}

std::string SoundOrigin::Notice() const
{
    std::string text;
    if (Converted()) {
        const int bits = encoding.StoredBits();
        text = Format("%s opened as %d-bit%s; saving writes %d-bit.", Description().c_str(), bits, channels > 2 ? ", its first two channels" : "",
                      bits);
    }
    for (const std::string& note : notes) text += (text.empty() ? "" : " ") + note;
    return text;
}

std::string CutShortText(int64_t held, int64_t claimed, uint32_t rate, const char* holder)
{
    // The time is that of the frames held, not those claimed; a rate of 0 gives 0 seconds instead
    // of dividing by zero.
    const double seconds = rate ? static_cast<double>(held) / rate : 0.0;
    const long long missing = claimed - held;
    return Format("%s holds %lld of its %lld frames (%s); %lld %s missing", holder, static_cast<long long>(held), static_cast<long long>(claimed),
                  TimeText(seconds).c_str(), missing, missing == 1 ? "is" : "are");
}

void NoteCutShort(SoundOrigin& origin, int64_t held, int64_t claimed, uint32_t rate)
{
    // Holding 1000 of 900 claimed frames gives 0, not -100, and adds no note. A repeated call
    // overwrites this count but appends another note.
    origin.missingFrames = std::max<int64_t>(claimed - held, 0);
    if (origin.missingFrames > 0) origin.notes.push_back("Cut short: " + CutShortText(held, claimed, rate) + ".");
}

std::string RepeatedChunkNote(const std::string& id, uint64_t bytes, bool first)
{
    return Format("The file has a second \"%s\" chunk (%llu bytes): it opens by the %s one.", id.c_str(), static_cast<unsigned long long>(bytes),
                  first ? "first" : "last");
}

} // namespace velar
