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
    const double outFrames = std::round(static_cast<double>(frames) * ratio);
    if (outFrames * channels * (bits / 8) > std::numeric_limits<int32_t>::max()) {
        error = "Memory Allocation Failure.";
        return false;
    }
    CWaveBuffer out;
    if (!out.Create(channels, bits, newRate, static_cast<int>(outFrames))) {
        error = "Memory Allocation Failure.";
        return false;
    }
    size_t done = 0;
    soxr_error_t failure = nullptr;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    if (bits == 16) {
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        io.flags |= SOXR_NO_DITHER;
        failure = soxr_oneshot(oldRate, newRate, static_cast<unsigned>(channels), sound.GetData(), frames, nullptr, out.GetData(),
                               static_cast<size_t>(outFrames), &done, &io, &quality, nullptr);
    } else {
        // 8-bit samples go through floats: libsoxr has no unsigned 8-bit type.
        std::vector<float> in(frames * static_cast<size_t>(channels)), result(static_cast<size_t>(outFrames) * static_cast<size_t>(channels));
        const uint8_t* p = sound.GetData();
        for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(p[i] - 128) / 128.0f;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        failure = soxr_oneshot(oldRate, newRate, static_cast<unsigned>(channels), in.data(), frames, nullptr, result.data(),
                               static_cast<size_t>(outFrames), &done, &io, &quality, nullptr);
        uint8_t* o = out.GetData();
        for (size_t i = 0; i < result.size(); ++i) o[i] = static_cast<uint8_t>(std::lround(std::clamp(result[i] * 128.0f, -128.0f, 127.0f)) + 128);
    }
    if (failure) {
        error = failure;
        return false;
    }
    // The filter's last frames may be short by one; silence stands in.
    std::memset(out.GetData() + done * static_cast<size_t>(out.GetBlockAlign()), bits == 8 ? 0x80 : 0,
                (static_cast<size_t>(outFrames) - done) * static_cast<size_t>(out.GetBlockAlign()));
    for (MarkerRecord& m : sound.Markers().Records()) {
        m.position = m.sampleOffset = static_cast<uint32_t>(std::min(std::round(m.position * ratio), outFrames));
        m.regionLength = static_cast<uint32_t>(std::round(m.regionLength * ratio));
    }
    sound.SwapSamples(out);
    sound.Peaks().Build();
    return true;
}

} // namespace velar
