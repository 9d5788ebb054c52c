// Sounds the editor can hold, built from the input (format, samples, markers with every field),
// saved in each format of the table and loaded back: what the format carries must come back.
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/SoundCompare.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar::fuzz {
namespace {

constexpr int kRates[] = {8000, 11025, 22050, 44100, 48000, 96000};

bool BuildSound(ByteSource& in, CWaveBuffer& sound)
{
    const int channels = 1 + in.Below(2);
    const int bits = in.Below(2) ? 16 : 8;
    // Mostly the rates people use, sometimes anything the sound can carry.
    const uint32_t pick = in.U8();
    const int rate = pick < 200 ? kRates[pick % std::size(kRates)] : static_cast<int>(1 + in.Below(CSoundFile::kMaxSampleRate));
    const int markers = in.Below(6);
    std::vector<MarkerRecord> records;
    for (int i = 0; i < markers; ++i) {
        MarkerRecord r;
        // Numbers as the editor hands them out: unique and not 0, and few enough for AIFF's 16 bits.
        r.number = static_cast<uint32_t>(i + 1) + in.Below(4) * 1000;
        r.position = in.U32();
        r.sampleOffset = r.position;
        r.labelNumber = r.textNumber = r.number;
        std::string text = in.Text(40);
        // A label is a C string in the file.
        for (char& c : text)
            if (c == '\0') c = ' ';
        r.text = text;
        r.regionLength = in.U32();
        r.purpose = in.U32();
        r.countryLanguage = in.U32();
        r.dialectCodePage = in.U32();
        records.push_back(r);
    }
    const int frameBytes = channels * bits / 8;
    const int frames = static_cast<int>(in.Left() / static_cast<size_t>(frameBytes));
    if (!sound.Create(channels, bits, rate, frames)) return false;
    std::copy(in.Here(), in.Here() + static_cast<size_t>(frames) * frameBytes, sound.GetData());
    sound.Peaks().Build();
    for (const MarkerRecord& r : records) sound.Markers().Append(r);
    return true;
}

} // namespace
} // namespace velar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velar;
    fuzz::QuietCore();
    fuzz::ByteSource in(data, size);
    CWaveBuffer sound;
    if (!fuzz::BuildSound(in, sound)) return 0;
    fuzz::Expect(test::SoundInconsistency(sound), "the sound as built");
    for (const SoundFileFormat& format : SoundFileFormats()) {
        const std::string path = fuzz::OutputFile(format.extensions.front());
        if (!format.write(path, sound, true)) fuzz::Finding(std::string("a ") + format.name + " save failed: " + sound.GetError());
        CWaveBuffer back;
        if (!format.read(path, back)) fuzz::Finding(std::string("a saved ") + format.name + " file did not load: " + back.GetError());
        fuzz::Expect(test::SoundInconsistency(back), format.name);
        // AU files of a linear sound keep it as it was; sounds from elsewhere go out as μ-law,
        // which keeps only what its codes can say.
        if (format.type == SoundFileType::Au) {
            CWaveBuffer twice;
            if (!format.write(path, back, true) || !format.read(path, twice)) fuzz::Finding("an AU file written from an AU file did not load");
            fuzz::Expect(test::SoundDifference(back, twice, fuzz::MarkerFieldsOf(format.type)), "AU twice");
            continue;
        }
        fuzz::Expect(test::SoundDifference(sound, back, fuzz::MarkerFieldsOf(format.type, {.auOrigin = false})),
                     format.name);
    }
    return 0;
}
