#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace velar {

/// How one sample is stored in a file (or a clipboard image), before the sound holds it.
enum class SampleCoding : uint8_t {
    Unsigned, ///< offset binary: 8-bit WAV
    Signed,   ///< two's complement: WAV from 16 bits on, AIFF, AU
    Float,    ///< IEEE 754, full scale ±1.0
    MuLaw,    ///< G.711 μ-law, one byte
    ALaw,     ///< G.711 A-law, one byte
};

/// One stored sample: its coding, its container bytes and its byte order. A sound in memory
/// holds 8-bit unsigned or 16-bit little-endian signed samples; every other encoding is
/// converted into 16 bits on the way in (rounded to nearest, float clipped to full scale).
struct SampleEncoding {
    SampleCoding coding = SampleCoding::Signed;
    int bytes = 2; ///< container bytes: 1…4 for integers, 4 or 8 for floats, 1 for the laws
    bool bigEndian = false;

    bool operator==(const SampleEncoding&) const = default;

    /// Whether this encoding, coding and size, can be decoded at all.
    bool IsValid() const;
    /// Bits per sample of the sound it becomes: 8 for one-byte linear samples, else 16.
    int StoredBits() const;
    /// Whether the samples become the sound's without any change of value (8-bit unsigned,
    /// 16-bit little-endian).
    bool IsNative() const;
    /// Whether a value changes on the way in (more than 16 bits, or a float): the sound then
    /// holds less than the file did.
    bool LosesPrecision() const;
    /// "8-bit PCM", "24-bit PCM", "32-bit float", "μ-law", "A-law".
    std::string Name() const;
};

/// Decodes frames interleaved frames of inChannels samples into the first outChannels
/// (1 ≤ outChannels ≤ inChannels) of each frame, as the sound stores them: out receives
/// frames × outChannels samples of StoredBits(). in and out must not overlap.
void DecodeSamples(const uint8_t* in, size_t frames, const SampleEncoding& encoding, int inChannels, int outChannels,
                   uint8_t* out);

/// The stored 16-bit value of a float sample (full scale ±1.0): rounded to nearest, clipped,
/// NaN silent.
int16_t FloatToSample16(double value);

} // namespace velar
