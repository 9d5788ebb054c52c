/*
 * Words the notice about what opening a file changed: Notice stays empty unless Converted finds a
 * difference, and takes its subject from Description.
 */
#include "wave/SoundOrigin.h"

#include "base/TextFormat.h"

namespace velar {

bool SoundOrigin::Converted() const
{
    if (container.empty()) return false;
    const bool law = encoding.coding == SampleCoding::MuLaw || encoding.coding == SampleCoding::ALaw;
    // By the last term, mu-law from a WAV counts as converted while the same samples from an AU do
    // not.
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
    if (!Converted()) return {};
    const int bits = encoding.StoredBits();
    return Format("%s opened as %d-bit%s; saving writes %d-bit.", Description().c_str(), bits, channels > 2 ? ", its first two channels" : "",
                  bits);
}

} // namespace velar
