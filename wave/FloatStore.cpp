/*
 * Converts processed floats to 8-bit or 16-bit samples and puts them into a sound's block.
 * StoreFloatSamples does the conversion for every path, and StoreFloatFrames adds the check of
 * channels and frame range before it. FitsWriteBack and WriteBackFloats both ask PlaceOfWriteBack,
 * so the answer given beforehand and the write follow the same rules. MakeFloatPreview creates its
 * own sound first, then stores through StoreFloatFrames.
 */
#include "wave/FloatStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "wave/WaveBuffer.h"

namespace velar {

int StoredSampleValue(float v, int lo, int hi)
{
    // NaN and values outside int have no defined conversion, so they are settled before the cast.
    // With 16-bit limits 40000.7 gives 32767 and −3.9 gives −3.
    if (std::isnan(v)) return 0;
    const float t = std::trunc(v);
    if (t >= static_cast<float>(hi)) return hi;
    if (t <= static_cast<float>(lo)) return lo;
    return static_cast<int>(t);
}

namespace {

// The 16-bit store without branches, so the loop vectorises: NaN compares false both times
// and becomes 0 through the final select.
inline int16_t ToSample16(float v)
{
    // Held before the cast, unlike StoredSampleValue, but with the same result: 32767.9 is held to
    // 32767 and −0.5 truncates to 0.
    const float low = v > -32768.0f ? v : -32768.0f;
    const float both = low < 32767.0f ? low : 32767.0f;
    return static_cast<int16_t>(v == v ? static_cast<int>(both) : 0);
}

} // namespace

// Built for AVX2 and for the baseline, with the choice made at load time for the processor. A
// width other than 8 or 16 writes nothing.
__attribute__((target_clones("avx2", "default"))) void StoreFloatSamples(uint8_t* out, int bits, const float* values, size_t n)
{
    if (bits == 16) {
        constexpr size_t kPiece = 4096;
        // Converting into a local array and copying bytes means out need not be aligned for 16-bit
        // access.
        int16_t piece[kPiece];
        for (size_t done = 0; done < n; done += kPiece) {
            const size_t m = std::min(kPiece, n - done);
            for (size_t i = 0; i < m; ++i) piece[i] = ToSample16(values[done + i]);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(out + 2 * done, piece, 2 * m);
            } else {
                for (size_t i = 0; i < m; ++i) WriteLE16(out + 2 * (done + i), static_cast<uint16_t>(piece[i]));
            }
        }
    } else if (bits == 8) {
        // 8-bit samples are stored unsigned around 128: −128 becomes 0, silence 128 and 127
        // becomes 255.
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(StoredSampleValue(values[i], -128, 127) + 128);
    }
}

bool StoreFloatFrames(CWaveBuffer& sound, int firstFrame, const float* values, size_t frames, int channels)
{
    // Added in 64 bits, as a large firstFrame plus frames could overflow an int and pass the
    // check.
    if (channels != sound.GetChannels() || firstFrame < 0 ||
        static_cast<int64_t>(firstFrame) + static_cast<int64_t>(frames) > sound.GetFrameCount())
        return false;
    if (frames == 0) return true;
    const int bits = sound.GetBitsPerSample();
    if (bits != 8 && bits != 16) return false;
    StoreFloatSamples(sound.GetData() + static_cast<int64_t>(firstFrame) * sound.GetBlockAlign(), bits, values,
                      frames * static_cast<size_t>(channels));
    return true;
}

namespace {

// Where a write-back goes: frames frames of channels channels from start; frames < 0 when the
// values do not fit there.
struct WriteBackPlace {
    int start = 0;
    // The default marks a refusal, which is what an empty return value yields; 0 remains a valid
    // place in an empty sound.
    int64_t frames = -1;
    int channels = 0;
};

WriteBackPlace PlaceOfWriteBack(const CWaveBuffer& sound, int selStart, int selEnd, std::span<const float> values, int count, bool stereo16)
{
    const int frameCount = sound.GetFrameCount();
    int start = std::clamp(std::min(selStart, selEnd), 0, frameCount);
    int end = std::clamp(std::max(selStart, selEnd), 0, frameCount);
    if (start == end) {
        start = 0;
        end = frameCount;
    }
    const int length = end - start;
    const int channels = stereo16 ? 2 : sound.GetChannels();
    if (channels <= 0 || channels != sound.GetChannels()) return {};
    // count is in values, not frames: 200 values for two channels fill 100 frames.
    const int64_t frames = count != 0 ? count / channels : length;
    // A negative count needs its own test, since −1 / 2 is 0 and would match an empty range.
    if (count < 0 || frames != length) return {};
    if (values.size() < static_cast<size_t>(frames) * static_cast<size_t>(channels)) return {};
    // Checked here so that FitsWriteBack does not accept a width StoreFloatFrames would refuse.
    if (frames > 0 && sound.GetBitsPerSample() != 8 && sound.GetBitsPerSample() != 16) return {};
    return {start, frames, channels};
}

} // namespace

bool FitsWriteBack(const CWaveBuffer& sound, int selStart, int selEnd, std::span<const float> values, int count, bool stereo16)
{
    return PlaceOfWriteBack(sound, selStart, selEnd, values, count, stereo16).frames >= 0;
}

bool WriteBackFloats(CWaveBuffer& sound, int selStart, int selEnd, std::span<const float> values, int count, bool stereo16)
{
    const WriteBackPlace place = PlaceOfWriteBack(sound, selStart, selEnd, values, count, stereo16);
    return place.frames >= 0 && StoreFloatFrames(sound, place.start, values.data(), static_cast<size_t>(place.frames), place.channels);
}

bool MakeFloatPreview(CWaveBuffer& preview, const CWaveBuffer& sound, std::span<const float> values, int frames, bool stereo16)
{
    const int channels = stereo16 ? 2 : sound.GetChannels();
    const int bits = stereo16 ? 16 : sound.GetBitsPerSample();
    frames = std::max(frames, 0);
    if (!preview.Create(channels, bits, sound.GetRate(), frames)) return false;
    // Only whole frames are taken: 150 values for 100 stereo frames store 75, and the remaining 25
    // become silence, which is 0x80 in 8 bits and 0 in 16.
    const size_t stored = std::min(static_cast<size_t>(frames), channels > 0 ? values.size() / static_cast<size_t>(channels) : 0);
    if (stored < static_cast<size_t>(frames))
        std::memset(preview.GetData() + stored * static_cast<size_t>(preview.GetBlockAlign()), bits == 8 ? 0x80 : 0,
                    (static_cast<size_t>(frames) - stored) * static_cast<size_t>(preview.GetBlockAlign()));
    StoreFloatFrames(preview, 0, values.data(), stored, channels);
    return true;
}

} // namespace velar
