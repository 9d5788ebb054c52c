#include "spatial/BufferSpatialDocument.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "spatial/RenderBuffer.h"
#include "wave/WaveFormat.h"

namespace velar {
namespace {

// Truncation toward zero; out-of-range values saturate, as every store of this program does
// (and a value that is not a number stores the lower limit). Free of branches, for vectors.
inline int ToSample(float v)
{
    const float low = v > -32768.0f ? v : -32768.0f;
    return static_cast<int>(low < 32767.0f ? low : 32767.0f);
}

void Store(CWaveBuffer& sound, int firstFrame, const float* values, int frames, int channels)
{
    // 16-bit sounds of the given channel count are written straight into the block.
    if (sound.GetBitsPerSample() == 16 && sound.GetChannels() == channels && firstFrame >= 0 &&
        static_cast<int64_t>(firstFrame) + frames <= sound.GetFrameCount()) {
        uint8_t* p = sound.GetData() + static_cast<int64_t>(firstFrame) * sound.GetBlockAlign();
        const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        constexpr size_t kPiece = 4096;
        int16_t piece[kPiece];
        for (size_t done = 0; done < n; done += kPiece) {
            const size_t m = std::min(kPiece, n - done);
            for (size_t i = 0; i < m; ++i) piece[i] = static_cast<int16_t>(ToSample(values[done + i]));
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(p + 2 * done, piece, 2 * m);
            } else {
                for (size_t i = 0; i < m; ++i) WriteLE16(p + 2 * (done + i), static_cast<uint16_t>(piece[i]));
            }
        }
        return;
    }
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            sound.SetSample(c, firstFrame + i, ToSample(values[static_cast<size_t>(i) * channels + c]));
}

} // namespace

CBufferSpatialDocument::CBufferSpatialDocument(CWaveBuffer& sound, int startFrame, int endFrame)
    : m_sound(sound), m_start(std::min(startFrame, endFrame)), m_end(std::max(startFrame, endFrame))
{
}

void CBufferSpatialDocument::GetSelection(int& startFrame, int& endFrame) const
{
    startFrame = m_start;
    endFrame = m_end;
}

void CBufferSpatialDocument::WriteFloatPairs(const float* values, bool play, int count, bool stereo16)
{
    int start = m_start, length = m_end - m_start;
    if (length == 0) {
        start = 0;
        length = m_sound.GetFrameCount();
    }
    const int channels = stereo16 ? 2 : m_sound.GetChannels();
    // A count of 0 is taken as no values: a frame count's worth read from an empty array
    // would run past its end.
    const int frames = std::max(count, 0) / channels;
    // Pairs for a mono sound would land in the neighbouring frames: such a call writes nothing.
    if (frames == length && channels == m_sound.GetChannels() && start + length <= m_sound.GetFrameCount())
        Store(m_sound, start, values, frames, channels);
    if (play) ++m_playRequests;
    m_sound.SetModified(true);
}

void CBufferSpatialDocument::MakePreview(const float* values, bool play, int frames, bool stereo16)
{
    const int channels = stereo16 ? 2 : m_sound.GetChannels();
    const int bits = stereo16 ? 16 : m_sound.GetBitsPerSample();
    if (m_preview.Create(channels, bits, m_sound.GetRate(), std::max(frames, 0))) {
        AdviseHugePages(m_preview.GetData(), static_cast<size_t>(m_preview.GetDataSize()));
        Store(m_preview, 0, values, frames, channels);
    }
    if (play) ++m_playRequests;
}

void CBufferSpatialDocument::PreviewFloatPairs(const float* values, bool play, int count, bool stereo16)
{
    const int channels = stereo16 ? 2 : m_sound.GetChannels();
    MakePreview(values, play, std::max(count, 0) / channels, stereo16);
}

void CBufferSpatialDocument::PreviewFloatFrames(const float* values, bool play, int count, bool stereo16)
{
    MakePreview(values, play, std::max(count, 0) / std::max(m_sound.GetChannels(), 1), stereo16);
}

void CBufferSpatialDocument::OpenPreviewAsNewDocument(const std::string& prefix, int number)
{
    m_opened = std::make_unique<CWaveBuffer>(m_preview);
    m_opened->SetModified(true);
    m_openedTitle = prefix + std::to_string(number);
}

} // namespace velar
