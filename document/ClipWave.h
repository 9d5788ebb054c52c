#pragma once
#include <cstdint>
#include <string>

#include "wave/SampleCoding.h"
#include "wave/SoundOrigin.h"
#include "wave/WavFormatChunk.h"
#include "wave/WaveBuffer.h"
#include "wave/WaveFormat.h"

namespace velar {

/// The clipboard store: the wave most recently read from the clipboard, shared by every
/// document, kept until the next read replaces it. Reading and writing the platform clipboard
/// is done elsewhere; this holds the format, the size and (when they were read) the samples,
/// and converts them to a target sound's format before a paste.
///
/// It holds what a sound holds: PCM, 1 or 2 channels, 8 or 16 bits. A wave stored otherwise is
/// converted on the way in as the WAV reader converts a file; its origin says what it was. A
/// read of the format alone (the Clipboard Contents dialog) lets the previous samples go; the
/// store then knows a format but is not valid, so nothing is pasted from it.
class ClipWave {
public:
    ClipWave() = default;
    ClipWave(const ClipWave&) = delete;
    ClipWave& operator=(const ClipWave&) = delete;

    /// The store of the whole program.
    static ClipWave& Instance();

    /// Takes a wave: its format, dataSize bytes of samples, and the samples themselves unless
    /// samples is nullptr. A trailing partial frame is dropped; the byte rate is the rate ×
    /// block align. Nothing changes (false) when dataSize holds no whole frame, the format is
    /// one the program cannot paste, or the memory is refused.
    bool Take(const WaveFormat& format, uint32_t dataSize, const uint8_t* samples);
    /// The same for a wave in any encoding the WAV reader decodes, dataSize bytes as stored:
    /// its samples become 8 or 16 bits and its first two channels. Also nothing changes (false)
    /// when the block align is not channels × container bytes. A claimedSize beyond dataSize
    /// (an image cut short) is what its header claimed: the origin keeps the frames missing.
    bool Take(const WavSampleFormat& format, uint32_t dataSize, const uint8_t* samples, uint32_t claimedSize = 0);
    /// Forgets everything.
    void Reset();

    /// Holds samples to paste.
    bool IsValid() const { return m_wave.HasData(); }
    /// Knows a format (read with or without its samples).
    bool HasFormat() const { return m_nBlockAlign != 0; }
    uint32_t GetSamplesPerSec() const { return m_nSamplesPerSec; }
    int GetBytesPerSample() const { return m_nBytesPerSample; }
    int GetBitsPerSample() const { return m_nBitsPerSample; }
    uint32_t GetAvgBytesPerSec() const { return m_nAvgBytesPerSec; }
    int GetChannels() const { return m_nChannels; }
    int GetBlockAlign() const { return m_nBlockAlign; }
    /// Bytes of sample data (whole frames).
    uint32_t GetDataSize() const { return m_nDataSize; }
    int GetFrameCount() const { return m_nBlockAlign ? static_cast<int>(m_nDataSize / static_cast<uint32_t>(m_nBlockAlign)) : 0; }
    /// The samples, laid out as in a sound; nullptr when only the format was read.
    const uint8_t* GetData() const { return IsValid() ? m_wave.GetData() : nullptr; }
    /// The samples as a sound of the store's format (empty when only the format was read).
    const CWaveBuffer& GetWave() const { return m_wave; }
    /// What the wave was before it was taken: a "WAV" container and its stored encoding and
    /// channels (Converted() when the store holds less than it did).
    const SoundOrigin& GetOrigin() const { return m_origin; }
    /// The status bar's line before a paste from a converted wave ("The clipboard's sound is
    /// 24-bit PCM WAV, 6 channels: it pastes as 16-bit, its first two channels.") or from an
    /// image cut short (how many frames are missing); empty when the store holds what the
    /// clipboard did.
    std::string ConversionNotice() const;
    /// Whether the samples can go into the sound as they are: same channels and bits.
    bool FitsSound(const CWaveBuffer& sound) const;
    /// Whether rate, channels and bits all equal the sound's.
    bool MatchesSound(const CWaveBuffer& sound) const;

    // The conversions of a sound, applied to the samples (a new rate relabels them, it does not
    // resample). False when there are no samples or the memory was refused (the store is then
    // as it was).
    bool SetSampleRate(int rate);
    /// 8 ↔ 16 bits per sample.
    bool ConvertBits(int bits);
    /// 1 ↔ 2 channels; mode 0 left, 1 right, 2 both (mono → stereo) or mix (stereo → mono).
    bool ConvertChannels(int channels, int mode);

private:
    bool Adopt(const WaveFormat& stored, const SampleEncoding& encoding, int inChannels, int inAlign, uint32_t dataSize,
               const uint8_t* samples);
    void TakeFormatOfWave();

    uint32_t m_nSamplesPerSec = 0;
    int m_nBytesPerSample = 0;
    int m_nBitsPerSample = 0;
    uint32_t m_nAvgBytesPerSec = 0;
    int m_nChannels = 0;
    int m_nBlockAlign = 0;
    uint32_t m_nDataSize = 0;
    CWaveBuffer m_wave; ///< the samples when they were read; the conversions are the sound's own
    SoundOrigin m_origin;
};

} // namespace velar
