// Display names of WAVE format tags, and the texts of multimedia error codes.
#include <array>

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// Tags are sparse, running from 0 to 65535, so each name carries its tag instead of being found by
// index.
struct TagName {
    unsigned tag;
    const char* name;
};

// The size has to follow the list. A surplus entry fails to compile, while a missing one leaves a
// trailing {0, nullptr}, which a search for tag 0 passes by only because the real entry for 0
// comes first.
constexpr std::array<TagName, 43> kTagNames{{
    {0, "** RESERVED INVALID TAG **"},
    {1, "PCM"},
    {2, "Microsoft ADPCM"},
    {3, "IEEE Float"},
    {5, "IBM CVSD"},
    {6, "A-Law"},
    {7, "u-Law"},
    {16, "OKI ADPCM"},
    {17, "IMA/DVI ADPCM"},
    {18, "MediaSpace ADPCM"},
    {19, "Sierra ADPCM"},
    {20, "G.723 ADPCM"},
    {21, "DSP Solutions DIGISTD"},
    {22, "DSP Solutions DIGIFIX"},
    {23, "Dialogic OKI ADPCM"},
    {32, "Yamaha ADPCM"},
    {33, "Speech Compression SONARC"},
    {34, "DSP Group TrueSpeech"},
    {35, "Echo Speech SC1"},
    {36, "Audiofile AF36"},
    {37, "Audio Processing Technology APTX"},
    {38, "Audiofile AF10"},
    {48, "Dolby AC-2"},
    {49, "GSM 6.10"},
    {51, "Antex ADPCME"},
    {52, "Control Resources VQLPC"},
    {53, "DSP Solutions DIGIREAL"},
    {54, "DSP Solutions DIGIADPCM"},
    {55, "Control Resources CR10"},
    {56, "Natural MicroSystems VBX ADPCM"},
    {57, "Crystal Semiconductor IMA ADPCM"},
    {64, "G.721 ADPCM"},
    {80, "MPEG"},
    {512, "Creative Labs ADPCM"},
    {514, "Creative Labs FastSpeech8"},
    {515, "Creative Labs FastSpeech10"},
    {768, "Fujitsu FM Towns Snd"},
    {4096, "Olivetti GSM"},
    {4097, "Olivetti ADPCM"},
    {4098, "Olivetti CELP"},
    {4099, "Olivetti SBC"},
    {4100, "Olivetti OPR"},
    {65535, "** RESERVED DEVELOPMENT ONLY TAG **"},
}};

// The position is the code: entry i holds the text of code i + 1, so entries can't be reordered or
// dropped without shifting the later texts.
constexpr std::array<const char*, 20> kMmErrors{{
    "예기치 않은 에러",
    "디바이스 ID 범위를 초과하였습니다.",
    "드라이버 활성화 실패",
    "device already allocated",
    "device handle is invalid",
    "no device driver present",
    "memory allocation error",
    "function isn't supported",
    "error value out of range",
    "invalid flag passed",
    "invalid parameter passed",
    "handle being used",
    "specified alias not found",
    "bad registry database",
    "registry key not found",
    "registry read error",
    "registry write error",
    "registry delete error",
    "registry value not found",
    "드라이버가 DriverCallback 함수를 호출 하지 않습니다.",
}};

} // namespace

// Linear search where the first match wins. A tag without an entry still gives a usable text: 4
// becomes "[4] (unknown)".
std::string FormatTagName(unsigned tag)
{
    for (const auto& t : kTagNames)
        if (t.tag == tag) return t.name;
    return Format("[%u] (unknown)", tag);
}

std::string MmErrorText(unsigned code)
{
    // Code 5 reads index 4, "device handle is invalid". Code 0 and codes above 20 give an empty
    // text, which ReportMmError takes as having no text of its own.
    if (code >= 1 && code <= kMmErrors.size()) return kMmErrors[code - 1];
    return {};
}

std::string CWaveBuffer::GetFormatTagName() const { return FormatTagName(m_format.formatTag); }

void CWaveBuffer::ReportMmError(unsigned code)
{
    // A code without a text leaves m_strError as it was, so an error text set earlier is what gets
    // shown; with neither, no message appears.
    if (const std::string text = MmErrorText(code); !text.empty()) m_strError = text;
    if (!m_strError.empty()) ShowMessage(m_strError);
}

} // namespace velar
