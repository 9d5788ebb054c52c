/*
 * Previews and applies a change of rate, depth and channel count. The setters only note choices,
 * and the New... methods work out the result from the stored format and data size without touching
 * the sound. Apply performs the chosen conversions inside one edit scope, then reloads the stored
 * values from the document so the next preview starts from the actual result.
 */
#include "document/FormatChange.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/EditScope.h"
#include "document/SoundDoc.h"

namespace velar {
namespace {

std::string ChannelName(int channels) { return channels == 1 ? "모노" : "스테레오"; }

} // namespace

CFormatChange::CFormatChange(const WaveFormat& format, int64_t dataSize)
    : m_format(format), m_nDataSize(dataSize), m_nRate(static_cast<int>(format.samplesPerSec))
{
}

bool CFormatChange::SetRate(int rate)
{
    if (rate < kMinRate || rate > kMaxRate) return false;
    m_nRate = rate;
    m_bRate = true;
    return true;
}

bool CFormatChange::SetRateText(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == begin || !end || *end != '\0' || errno != 0) return false;
    // Clamping to 1999 … 60001 before the cast keeps a huge number from wrapping into range where
    // long is 64 bits: 4294969296 would become 2000. SetRate then refuses either bound.
    return SetRate(static_cast<int>(std::max<long>(std::min<long>(value, kMaxRate + 1), kMinRate - 1)));
}

int CFormatChange::NewBits() const
{
    const int bits = m_format.bitsPerSample;
    // A toggle: 8 bits become 16, and every other depth becomes 8.
    return m_bBits ? (bits == 8 ? 16 : 8) : bits;
}

int CFormatChange::NewChannels() const
{
    const int channels = m_format.channels;
    return m_bChannels ? (channels == 1 ? 2 : 1) : channels;
}

int64_t CFormatChange::NewDataSize() const
{
    const int channels = std::max<int>(m_format.channels, 1), bits = std::max<int>(m_format.bitsPerSample, 1);
    // Multiplying before each division limits rounding loss. 1000 bytes of 16-bit stereo going to
    // 8-bit mono give 1000 × 1 / 2 × 8 / 16 = 250. The rate plays no part.
    return m_nDataSize * NewChannels() / channels * NewBits() / bits;
}

int64_t CFormatChange::NewFrames() const
{
    const int64_t frameBytes = NewBits() / 8 * NewChannels();
    return frameBytes > 0 ? NewDataSize() / frameBytes : 0;
}

double CFormatChange::NewSeconds() const
{
    // The data size ignores the rate, so halving the rate alone doubles the time shown.
    const double perSecond = static_cast<double>(NewRate()) * (NewBits() / 8) * NewChannels();
    return perSecond > 0 ? static_cast<double>(NewDataSize()) / perSecond : 0.0;
}

std::vector<std::array<std::string, 3>> CFormatChange::Rows() const
{
    const long long size = m_nDataSize;
    const long long frames = m_format.blockAlign ? size / m_format.blockAlign : 0;
    // The old time is computed for format tag 1 only; other tags show zero seconds.
    const double seconds = m_format.formatTag == 1 && m_format.avgBytesPerSec ? static_cast<double>(size) / m_format.avgBytesPerSec : 0.0;
    return {
        {"샘플 주파수", Format("%u Hz", m_format.samplesPerSec), Format("%d Hz", NewRate())},
        {"샘플당비트수", Format("%d Bits", m_format.bitsPerSample), Format("%d 비트", NewBits())},
        {"채널", ChannelName(m_format.channels), ChannelName(NewChannels())},
        {"전체데이터사이즈", Format("%lld 바이트", size), Format("%lld 바이트", static_cast<long long>(NewDataSize()))},
        {"전체샘플수", Format("%lld 샘플", frames), Format("%lld 샘플", static_cast<long long>(NewFrames()))},
        {"전체재생시간", TimeText(seconds), TimeText(NewSeconds())},
    };
}

bool CFormatChange::Apply(CSoundDoc& doc)
{
    bool ok = true;
    {
        // The whole sound; the undo step is taken once a conversion is known to change it.
        CEditScope scope(doc, kCopySampleLabel, 0, 0);
        // Reading through this reference records no undo step; only scope.Sound() does.
        const CWaveDeck& sound = doc.Sound();
        bool changed = false;
        if (m_bRate && m_nRate != sound.GetRate()) {
            scope.Sound().SetSampleRate(m_nRate);
            changed = true;
        }
        if (m_bBits) {
            if (scope.Sound().ConvertBits(sound.GetBitsPerSample() == 8 ? 16 : 8))
                changed = true;
            else
                ok = false;
        }
        if (ok && m_bChannels) {
            if (scope.Sound().ConvertChannels(sound.GetChannels() == 1 ? 2 : 1, m_nMode))
                changed = true;
            else
                ok = false;
        }
        // If the sole conversion fails, nothing is marked and the scope drops its step; after an
        // earlier success the step stays.
        if (changed) scope.Edited();
    }
    if (!ok) ShowMessage("Memory Allocation Failure.");
    // Read after the scope has closed, whether or not a conversion failed, so the preview matches
    // what was really done.
    m_format = doc.Sound().GetWaveFormat();
    m_nDataSize = doc.Sound().GetDataSize();
    m_nRate = static_cast<int>(m_format.samplesPerSec);
    m_bRate = m_bBits = m_bChannels = false;
    return ok;
}

} // namespace velar
