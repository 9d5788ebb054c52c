#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "wave/WaveFormat.h"

namespace velar {

class CSoundDoc;

/// The Format page of the File Properties sheet without its window: a sound's format before,
/// the changes chosen (a new rate, the other depth, the other channel count with a channel
/// mode) and the format they give, and applying them to the document as one edit.
class CFormatChange {
public:
    static constexpr int kMinRate = 2000; ///< Hz, the lowest rate the page accepts
    static constexpr int kMaxRate = 60000;

    /// The format record and data size (bytes) of the sound.
    CFormatChange(const WaveFormat& format, int64_t dataSize);

    /// A rate from the page's box: takes 2000 … 60000 Hz (and sets the rate flag); false,
    /// changing nothing, for other values.
    bool SetRate(int rate);
    /// The same for typed text; texts that are not a whole number change nothing.
    bool SetRateText(const std::string& text);
    void SetConvertBits(bool on) { m_bBits = on; }
    void SetConvertChannels(bool on) { m_bChannels = on; }
    /// 0 left, 1 right, 2 both (mono → stereo) or mix (stereo → mono).
    void SetChannelMode(int mode) { m_nMode = mode; }

    bool RateChanged() const { return m_bRate; }
    bool ConvertsBits() const { return m_bBits; }
    bool ConvertsChannels() const { return m_bChannels; }
    int ChannelMode() const { return m_nMode; }

    int NewRate() const { return m_bRate ? m_nRate : static_cast<int>(m_format.samplesPerSec); }
    int NewBits() const;
    int NewChannels() const;
    /// Data size × new channels ÷ channels × new bits ÷ bits, in 64 bits.
    int64_t NewDataSize() const;
    int64_t NewFrames() const;
    double NewSeconds() const;

    /// The list "Format Update Information": rows of "속성", "변경전" and "변경후".
    std::vector<std::array<std::string, 3>> Rows() const;

    /// Applies the changes chosen to the document's sound (rate, then bits, then channels) as
    /// one edit with the undo step "Copy Sample", and clears them. False when a conversion was
    /// refused for want of memory (what was done before it stays, undoable).
    bool Apply(CSoundDoc& doc);

private:
    WaveFormat m_format;
    int64_t m_nDataSize;
    int m_nRate;
    int m_nMode = 2;
    bool m_bRate = false;
    bool m_bBits = false;
    bool m_bChannels = false;
};

} // namespace velar
