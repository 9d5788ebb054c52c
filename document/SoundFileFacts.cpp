/*
 * Gathers descriptive facts about a sound, either from a file's header or from a sound already in
 * memory, and turns such facts into display text. Both routes fill the same structure, so the text
 * helpers need not know where the numbers came from. For a file, the general header reader
 * supplies the values and a format record is calculated from them; for a Wav file, the stored
 * record then replaces it if it loads. Type names come from one fixed table, extensions from the
 * shared list of formats.
 */
#include "document/SoundFileFacts.h"

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include <algorithm>
#include <cctype>
#include <vector>
#include <limits>

#include "wave/SoundFileInfo.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// The readers show what they refuse; a look at a file's header must not.
class QuietSink final : public IMessageSink {
    void ShowMessage(const std::string&) override {}
};

struct TypeTexts {
    SoundFileType type;
    const char* typeText;
    const char* filterTitle;
};

constexpr TypeTexts kTypeTexts[] = {
    {SoundFileType::Wav, "Microsoft Riff Wave", "Wave File"},
    {SoundFileType::Au, "Next/Sun", "Next/Sun audio file"},
    {SoundFileType::Aiff, "Apple", "Apple audio files"},
};

// Returns null for a type without a row, which both callers turn into an empty string.
const TypeTexts* TextsOf(SoundFileType type)
{
    for (const TypeTexts& t : kTypeTexts)
        if (t.type == type) return &t;
    return nullptr;
}

} // namespace

std::string SoundFileExtensionsText(const char* lastJoin)
{
    std::vector<std::string> names;
    for (const SoundFileFormat& format : SoundFileFormats())
        for (const char* e : format.extensions) {
            std::string name = e;
            // The cast to unsigned char is needed because tolower is undefined for negative char
            // values.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.push_back(name);
        }
    std::string text;
    // The first name gets no separator, even when it is also the last, so a single name never
    // starts with lastJoin.
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? lastJoin : ", ") + names[i];
    return text;
}

std::string SoundFileTypeText(SoundFileType type)
{
    const TypeTexts* t = TextsOf(type);
    return t ? t->typeText : "";
}

std::string SoundFileFilterTitle(SoundFileType type)
{
    const TypeTexts* t = TextsOf(type);
    return t ? t->filterTitle : "";
}

SoundFileFacts FactsOfSound(const CWaveBuffer& sound, const std::string& formatName)
{
    SoundFileFacts facts;
    facts.type = SoundFileTypeOf(sound.GetPathName());
    facts.formatName = formatName;
    facts.format = sound.GetFormat();
    facts.frames = sound.GetFrameCount();
    facts.dataBytes = sound.GetDataSize();
    facts.seconds = sound.GetAvgBytesPerSec() > 0 ? sound.GetDataSize() / sound.GetAvgBytesPerSec() : 0.0;
    return facts;
}

bool ReadSoundFileFacts(const std::string& path, SoundFileFacts& facts)
{
    SoundFileInfo info;
    std::string error, reason;
    // On failure the caller's facts are left untouched, since they are reset only after this
    // check.
    if (!ReadSoundFileInfo(path, info, error, reason) || info.channels <= 0) return false;
    facts = {};
    facts.type = SoundFileTypeOf(path);
    facts.formatName = info.formatName;
    // The header's 64-bit frame count is capped at the largest int rather than wrapping to a
    // negative number.
    facts.frames = static_cast<int>(std::min<int64_t>(info.frames, std::numeric_limits<int>::max()));
    facts.dataBytes = static_cast<int64_t>(info.dataBytes);
    facts.seconds = info.Duration();
    facts.refusal = info.refusal;
    WaveFormat& f = facts.format.format;
    f.channels = static_cast<uint16_t>(info.channels);
    f.samplesPerSec = info.rate;
    f.bitsPerSample = static_cast<uint16_t>(info.bits);
    // Bits are rounded up to whole bytes per sample: 12-bit stereo gives 2 * ((12 + 7) / 8) = 4
    // bytes per frame.
    f.blockAlign = static_cast<uint16_t>(info.channels * ((info.bits + 7) / 8));
    f.avgBytesPerSec = info.rate * f.blockAlign;
    f.formatTag = 1;
    if (facts.type == SoundFileType::Wav) {
        // The record as the file stores it, its tag and sizes included.
        QuietSink quiet;
        const ScopedMessageSink guard(quiet);
        CWaveBuffer header;
        // If this load fails, the calculated record above stays and the function still succeeds.
        if (header.Load(path, true)) f = header.GetWaveFormat();
    }
    return true;
}

std::string ChannelsText(int channels) { return channels == 1 ? "Mono" : "Stereo"; }

std::string AttributesText(int samplesPerSec, int bitsPerSample, int channels)
{
    // The %03d keeps the zeros after the comma: 8000 gives "8,000 Hz".
    return Format("%d,%03d Hz, %d-bit, %s", samplesPerSec / 1000, samplesPerSec % 1000, bitsPerSample, ChannelsText(channels).c_str());
}

std::string LengthText(double seconds, int frames) { return Format("%s (%d Samples)", TimeText(seconds).c_str(), frames); }

std::string ByteCountText(int64_t bytes)
{
    const long long n = bytes;
    if (n < 1000000) return Format("%lld,%03lld Bytes", n / 1000, n % 1000);
    // Division and remainder run left to right, so 1234567 gives 1, then 1234 % 1000 = 234, then
    // 567.
    return Format("%lld,%03lld,%03lld Bytes", n / 1000000, n / 1000 % 1000, n % 1000);
}

} // namespace velar
