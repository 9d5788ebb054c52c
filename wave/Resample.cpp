/*
 * Converts a sound to another rate by streaming it through libsoxr into a second buffer, which is
 * swapped in at the end. Samples of 16 bits pass straight from buffer to buffer, while 8-bit ones
 * go through float pieces on both sides. The sound's markers and samples are touched only after
 * the last point of failure, so every false return leaves it as it was. Marker positions are
 * scaled by the same ratio as the frame count.
 */
#include "wave/Resample.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar {

bool ResampleSound(CWaveBuffer& sound, int newRate, std::string& error)
{
    const int oldRate = sound.GetRate();
    if (newRate == oldRate) return true;
    if (newRate < 1 || static_cast<uint32_t>(newRate) > CSoundFile::kMaxSampleRate || oldRate < 1) {
        error = "the rate cannot be reached";
        return false;
    }
    const int channels = sound.GetChannels();
    const int bits = sound.GetBitsPerSample();
    const size_t frames = static_cast<size_t>(sound.GetFrameCount());
    const double ratio = static_cast<double>(newRate) / oldRate;
    // From 44100 to 48000, 1000 frames give 1088.4, rounded to 1088.
    const double outFrames = std::round(static_cast<double>(frames) * ratio);
    // Tested as a double, before the cast to int below, which is undefined for a value that does
    // not fit.
    if (outFrames * channels * (bits / 8) > std::numeric_limits<int32_t>::max()) {
        error = "Memory Allocation Failure.";
        return false;
    }
    CWaveBuffer out;
    if (!out.Create(channels, bits, newRate, static_cast<int>(outFrames))) {
        error = "Memory Allocation Failure.";
        return false;
    }
    // Streamed in pieces: the filter then needs a few hundred kilobytes, not the whole sound
    // again as floats.
    const bool wide = bits == 16;
    soxr_io_spec_t io = wide ? soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I) : soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    // Otherwise soxr adds dither noise to 16-bit integer output.
    io.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t failure = nullptr;
    soxr_t resampler = soxr_create(oldRate, newRate, static_cast<unsigned>(channels), &failure, &io, &quality, nullptr);
    const size_t frameBytes = static_cast<size_t>(sound.GetBlockAlign());
    const size_t total = static_cast<size_t>(outFrames);
    constexpr size_t kPiece = 16384; // frames
    std::vector<float> in8, out8; // 8-bit samples go through floats: libsoxr has no unsigned 8-bit type
    size_t consumed = 0, done = 0;
    // Each turn offers up to one piece and takes what output there is. A turn that makes nothing
    // while input remains is normal, since the filter has to fill first.
    while (!failure && resampler && done < total) {
        const size_t take = std::min(kPiece, frames - consumed);
        const uint8_t* in = sound.GetData() + consumed * frameBytes;
        // Never more than the space left in out, so the resampler cannot write past its end.
        const size_t room = std::min(total - done, kPiece * 8);
        uint8_t* target = out.GetData() + done * frameBytes;
        if (!wide) {
            in8.resize(take * static_cast<size_t>(channels));
            // Byte 128 is silence and becomes 0.0; 0 becomes −1.0 and 255 becomes 127 ÷ 128.
            for (size_t i = 0; i < in8.size(); ++i) in8[i] = static_cast<float>(in[i] - 128) / 128.0f;
            out8.resize(room * static_cast<size_t>(channels));
        }
        const void* input = take ? (wide ? static_cast<const void*>(in) : in8.data()) : nullptr; // none: the end, flush
        size_t used = 0, made = 0;
        failure = soxr_process(resampler, input, take, &used, wide ? static_cast<void*>(target) : out8.data(), room, &made);
        // The way back from float: the filter can overshoot full scale, so values are held to
        // −128…127 before 128 is added. A sample of 1.0 scales to 128, is held to 127 and is
        // stored as 255.
        if (!wide)
            for (size_t i = 0; i < made * static_cast<size_t>(channels); ++i)
                target[i] = static_cast<uint8_t>(std::lround(std::clamp(out8[i] * 128.0f, -128.0f, 127.0f)) + 128);
        // soxr may use less than it was offered; the rest is offered again in the next turn.
        consumed += used;
        done += made;
        // A flush that yields nothing means the filter is empty, and the loop would otherwise
        // never end.
        if (!input && made == 0) break;
    }
    const bool made = resampler != nullptr;
    // Freed before the failure check, so that the error return does not leak it.
    if (resampler) soxr_delete(resampler);
    if (failure || !made) {
        error = failure ? failure : "the resampler could not be made";
        return false;
    }
    // The filter's last frames may be short by one; silence stands in.
    std::memset(out.GetData() + done * frameBytes, bits == 8 ? 0x80 : 0, (total - done) * frameBytes);
    for (MarkerRecord& m : sound.Markers().Records()) {
        // Rounding could carry a marker near the end past the last frame, hence the limit. From
        // 22050 to 44100, position 1000 becomes 2000.
        m.position = m.sampleOffset = static_cast<uint32_t>(std::min(std::round(m.position * ratio), outFrames));
        m.regionLength = static_cast<uint32_t>(std::round(m.regionLength * ratio));
    }
    sound.SwapSamples(out);
    sound.Peaks().Build();
    return true;
}

} // namespace velar
