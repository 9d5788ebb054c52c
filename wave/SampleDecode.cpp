// Stored samples of every encoding the readers accept, into the sound's 8 or 16 bits.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/TextFormat.h"
#include "wave/AuFile.h"
#include "wave/SampleCoding.h"
#include "wave/WaveFormat.h"

namespace velar {
namespace {

// One table for each law, filled at the first call and then only read, so decoding costs one
// lookup per sample. The factors 4 and 8 bring 14-bit and 13-bit values up to the 16-bit scale.
// Any coding other than ALaw gets the μ-law table.
const std::array<int16_t, 256>& LawTable(SampleCoding coding)
{
    static const auto tables = [] {
        std::array<std::array<int16_t, 256>, 2> t{};
        for (int c = 0; c < 256; ++c) {
            t[0][static_cast<size_t>(c)] = static_cast<int16_t>(CAuFile::MuLawToLinear14(static_cast<uint8_t>(c)) * 4);
            t[1][static_cast<size_t>(c)] = static_cast<int16_t>(CAuFile::ALawToLinear13(static_cast<uint8_t>(c)) * 8);
        }
        return t;
    }();
    return tables[coding == SampleCoding::ALaw ? 1 : 0];
}

// The sample as a signed integer of its container width, whatever its byte order.
inline int32_t LoadInteger(const uint8_t* p, int bytes, bool bigEndian)
{
    uint32_t v = 0;
    if (bigEndian)
        for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    else
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    // Moves the sample's top bit to bit 31, so that the arithmetic shift back extends the sign:
    // the little-endian bytes FF FE load as 0xFEFF and come out as −257. It needs 1 to 4 bytes, as
    // a count of 0 would shift by the full 32 bits.
    const int shift = 32 - 8 * bytes;
    return static_cast<int32_t>(v << shift) >> shift;
}

// Rounds half up, as the peers do: floor(v ÷ 2^shift + ½), held to 16 bits.
inline int16_t Narrow(int32_t v, int shift)
{
    // In 64 bits, because adding the half could overflow near the top of int32_t. With shift 8,
    // 384 (1.5) gives 2 and −384 (−1.5) gives −1. Rounding up can only pass the upper end, so that
    // is the only one held.
    const int64_t rounded = (static_cast<int64_t>(v) + (int64_t{1} << (shift - 1))) >> shift;
    return static_cast<int16_t>(std::min<int64_t>(rounded, 32767));
}

inline double LoadFloat(const uint8_t* p, int bytes, bool bigEndian)
{
    uint8_t b[8];
    // Puts the bytes in little-endian order, which the copy below takes as the machine's own. The
    // width must be 4 or 8.
    for (int i = 0; i < bytes; ++i) b[i] = bigEndian ? p[bytes - 1 - i] : p[i];
    if (bytes == 4) {
        float f;
        std::memcpy(&f, b, 4);
        return f;
    }
    double d;
    std::memcpy(&d, b, 8);
    return d;
}

// Runs sample over the first outChannels samples of every frame and stores the 16-bit results one
// after another. The input advances by whole frames, so the other channels are passed over: for
// 24-bit stereo reduced to mono, the stride is 6 bytes and the first 3 are read.
template <typename Sample>
void ForEachSample(const uint8_t* in, size_t frames, int bytes, int inChannels, int outChannels, uint8_t* out, Sample sample)
{
    const size_t stride = static_cast<size_t>(bytes) * static_cast<size_t>(inChannels);
    int16_t* o = reinterpret_cast<int16_t*>(out);
    for (size_t f = 0; f < frames; ++f, in += stride)
        for (int c = 0; c < outChannels; ++c) {
            const int16_t v = sample(in + static_cast<size_t>(c) * static_cast<size_t>(bytes));
            uint8_t le[2];
            // Written byte by byte, so the sound's samples are little-endian whatever the
            // machine's order.
            WriteLE16(le, static_cast<uint16_t>(v));
            std::memcpy(o++, le, 2);
        }
}

// Round half up of a float on the 16-bit scale, exact without doubles: the magic constant
// rounds to nearest even, and ties that went down are lifted.
inline int16_t RoundFloat16(float x)
{
    // The argument order matters: with a NaN first, both std::max and std::min return it, so it
    // reaches the test below instead of becoming a limit.
    float y = std::min(std::max(x * 32768.0f, -32768.0f), 32767.0f);
    // All ones for a number, which keeps its bits, and zero for NaN, which clears them to 0.0,
    // without a branch that would hinder vectorizing.
    const uint32_t number = 0u - static_cast<uint32_t>(y == y); // NaN is silence
    y = std::bit_cast<float>(std::bit_cast<uint32_t>(y) & number);
    constexpr float kMagic = 12582912.0f; // 1.5 × 2^23
    // Near kMagic, floats are exactly 1 apart, so the addition drops the fraction. It depends on
    // strict float arithmetic: a compiler allowed to reorder would cancel the two steps. A tie at
    // 2.5 goes to 2 and is lifted to 3; −3.5 goes to −4 and is lifted to −3; 3.5 goes up to 4 by
    // itself.
    const float r = (y + kMagic) - kMagic;
    return static_cast<int16_t>(static_cast<int32_t>(r) + static_cast<int32_t>(r - y == -0.5f));
}

// The common cases (little-endian, every channel kept) as flat loops the compiler vectorizes.
bool DecodeFlat(const uint8_t* in, size_t samples, const SampleEncoding& e, uint8_t* out)
{
    // A false return means nothing was written, and DecodeSamples goes on to its general loops.
    if (e.bigEndian) return false;
    int16_t* o = reinterpret_cast<int16_t*>(out);
    if (e.coding == SampleCoding::Float && e.bytes == 4) {
        for (size_t i = 0; i < samples; ++i) {
            float x;
            std::memcpy(&x, in + 4 * i, 4);
            o[i] = RoundFloat16(x);
        }
        return true;
    }
    if (e.coding != SampleCoding::Signed) return false;
    if (e.bytes == 3) {
        // floor(v ÷ 256 + ½) of the 24-bit value v: its upper 16 bits, plus one when the low
        // byte reaches half; only the very top can overflow.
        for (size_t i = 0; i < samples; ++i) {
            const uint8_t* p = in + 3 * i;
            // The cast to int16_t gives the upper two bytes their sign. Bytes 80 01 00 give 1 + 1
            // = 2, and 80 FF FF, the value −128, gives −1 + 1 = 0, the same half-up rounding as
            // Narrow.
            const int hi = static_cast<int16_t>(p[1] | (p[2] << 8));
            o[i] = static_cast<int16_t>(std::min(hi + (p[0] >> 7), 32767));
        }
        return true;
    }
    if (e.bytes == 4) {
        for (size_t i = 0; i < samples; ++i) {
            int32_t w;
            std::memcpy(&w, in + 4 * i, 4);
            // Bit 15 is the half, so adding it to the upper 16 bits rounds as Narrow does with
            // shift 16, but within 32 bits. 0x00018000 gives 2; 0x7FFFFFFF would give 32768 and is
            // held to 32767.
            o[i] = static_cast<int16_t>(std::min((w >> 16) + ((w >> 15) & 1), 32767));
        }
        return true;
    }
    return false;
}

} // namespace

bool SampleEncoding::IsValid() const
{
    switch (coding) {
    case SampleCoding::Unsigned: return bytes == 1;
    case SampleCoding::Signed: return bytes >= 1 && bytes <= 4;
    case SampleCoding::Float: return bytes == 4 || bytes == 8;
    case SampleCoding::MuLaw:
    case SampleCoding::ALaw: return bytes == 1;
    }
    // Reached only when coding holds a value outside the enumeration.
    return false;
}

int SampleEncoding::StoredBits() const
{
    // The laws take one byte as well but expand to 16 bits, so the size alone does not decide.
    return bytes == 1 && (coding == SampleCoding::Unsigned || coding == SampleCoding::Signed) ? 8 : 16;
}

bool SampleEncoding::IsNative() const
{
    // Signed 8-bit samples are not native, since their top bit has to be flipped. Byte order has
    // no meaning for a single byte.
    return (coding == SampleCoding::Unsigned && bytes == 1) || (coding == SampleCoding::Signed && bytes == 2 && !bigEndian);
}

bool SampleEncoding::LosesPrecision() const { return coding == SampleCoding::Float || bytes > 2; }

std::string SampleEncoding::Name() const
{
    switch (coding) {
    case SampleCoding::MuLaw: return "μ-law";
    case SampleCoding::ALaw: return "A-law";
    case SampleCoding::Float: return Format("%d-bit float", bytes * 8);
    default: return Format("%d-bit PCM", bytes * 8);
    }
}

int16_t FloatToSample16(double value)
{
    // Before the clamp and the cast: NaN passes through std::clamp, and converting it to an
    // integer is undefined.
    if (!(value == value)) return 0;
    // Full scale +1.0 would be 32768, one too many, and is held to 32767. A scaled value of −2.5
    // becomes 32766.0 after the shift and so −2, which agrees with RoundFloat16, so both float
    // paths round alike.
    const double scaled = std::clamp(value * 32768.0, -32768.0, 32767.0);
    // Shifted to be positive, truncation is the floor: half-way values go up.
    return static_cast<int16_t>(static_cast<int32_t>(scaled + 32768.5) - 32768);
}

// Tries the cheapest way first: the flat loops, then 8-bit samples that stay 8-bit, then one
// general loop per coding. The encoding must be one that IsValid accepts, as no size is checked
// here.
void DecodeSamples(const uint8_t* in, size_t frames, const SampleEncoding& e, int inChannels, int outChannels, uint8_t* out)
{
    const int bytes = e.bytes;
    if (inChannels == outChannels && DecodeFlat(in, frames * static_cast<size_t>(inChannels), e, out)) return;
    if (bytes == 1 && (e.coding == SampleCoding::Unsigned || e.coding == SampleCoding::Signed)) {
        const uint8_t flip = e.coding == SampleCoding::Signed ? 0x80 : 0x00; // signed s is stored as s + 128
        // Flipping the top bit equals adding 128 modulo 256: signed −1 is FF and becomes 7F, which
        // is 127.
        for (size_t f = 0; f < frames; ++f, in += inChannels)
            for (int c = 0; c < outChannels; ++c) *out++ = in[c] ^ flip;
        return;
    }
    switch (e.coding) {
    case SampleCoding::MuLaw:
    case SampleCoding::ALaw: {
        const auto& table = LawTable(e.coding);
        ForEachSample(in, frames, 1, inChannels, outChannels, out, [&](const uint8_t* p) { return table[*p]; });
        break;
    }
    case SampleCoding::Float:
        // Left for this loop are doubles, big-endian floats and frames that lose channels.
        ForEachSample(in, frames, bytes, inChannels, outChannels, out,
                      [&](const uint8_t* p) { return FloatToSample16(LoadFloat(p, bytes, e.bigEndian)); });
        break;
    default:
        if (bytes == 2) {
            if (!e.bigEndian && inChannels == outChannels) {
                // Already in the sound's own form, so the bytes are copied as they are.
                std::memcpy(out, in, frames * static_cast<size_t>(2 * inChannels));
                break;
            }
            ForEachSample(in, frames, 2, inChannels, outChannels, out,
                          [&](const uint8_t* p) { return static_cast<int16_t>(LoadInteger(p, 2, e.bigEndian)); });
        } else if (bytes == 3) {
            // The common case gets its own loop: no byte-order test per sample.
            if (!e.bigEndian)
                ForEachSample(in, frames, 3, inChannels, outChannels, out, [](const uint8_t* p) {
                    // The three bytes fill bits 8 to 31, which puts the sign in bit 31, and the
                    // shift by 8 extends it. Bytes 00 00 80 give −8388608, narrowed to −32768.
                    return Narrow(static_cast<int32_t>((uint32_t{p[0]} << 8) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 24)) >> 8, 8);
                });
            else
                ForEachSample(in, frames, 3, inChannels, outChannels, out, [](const uint8_t* p) { return Narrow(LoadInteger(p, 3, true), 8); });
        } else {
            ForEachSample(in, frames, 4, inChannels, outChannels, out,
                          [&](const uint8_t* p) { return Narrow(LoadInteger(p, 4, e.bigEndian), 16); });
        }
        break;
    }
}

} // namespace velar
