/*
 * Lets a plain wave buffer serve as the document of a rendering, with a fixed selection and a
 * preview buffer of its own. Finished values arrive either as whole float arrays, written back or
 * made into a preview, or through the Begin and End pair around a block-wise rendering. Playing is
 * only counted as a request.
 */
#include "spatial/BufferSpatialDocument.h"

#include <algorithm>

#include "spatial/BinauralRender.h"
#include "wave/FloatStore.h"

namespace velar {

CBufferSpatialDocument::CBufferSpatialDocument(CWaveBuffer& sound, int startFrame, int endFrame)
    : m_sound(sound), m_start(std::min(startFrame, endFrame)), m_end(std::max(startFrame, endFrame))
{
}

void CBufferSpatialDocument::GetSelection(int& startFrame, int& endFrame) const
{
    startFrame = m_start;
    endFrame = m_end;
}

void CBufferSpatialDocument::WriteFloatPairs(std::span<const float> values, bool play, int count, bool stereo16)
{
    WriteBackFloats(m_sound, m_start, m_end, values, count, stereo16);
    if (play) ++m_playRequests;
    m_sound.SetModified(true);
}

void CBufferSpatialDocument::MakePreview(std::span<const float> values, bool play, int frames, bool stereo16)
{
    MakeFloatPreview(m_preview, m_sound, values, frames, stereo16);
    if (play) ++m_playRequests;
}

void CBufferSpatialDocument::PreviewFloatPairs(std::span<const float> values, bool play, int count, bool stereo16)
{
    // Here count is a number of values over all channels: 1000 values with stereo16 make 500
    // frames. Zero means the sound's full length, and a negative count gives no frames.
    const int channels = stereo16 ? 2 : m_sound.GetChannels();
    MakePreview(values, play, count != 0 ? std::max(count, 0) / channels : m_sound.GetFrameCount(), stereo16);
}

void CBufferSpatialDocument::PreviewFloatFrames(std::span<const float> values, bool play, int count, bool stereo16)
{
    // Divides by the sound's own channels even with stereo16, so 1000 from a mono sound stays 1000
    // frames. The lower bound of 1 avoids dividing by zero.
    MakePreview(values, play, count != 0 ? std::max(count, 0) / std::max(m_sound.GetChannels(), 1) : m_sound.GetFrameCount(),
                stereo16);
}

void CBufferSpatialDocument::OpenPreviewAsNewDocument(const std::string& prefix, int number)
{
    m_opened = std::make_unique<CWaveBuffer>(m_preview);
    m_opened->SetModified(true);
    m_openedTitle = prefix + std::to_string(number);
}

CWaveBuffer* CBufferSpatialDocument::BeginRenderedResult(bool applyToSound, int frames)
{
    return m_result.Begin(m_sound, m_preview, applyToSound, frames);
}

void CBufferSpatialDocument::EndRenderedResult(bool complete, bool play)
{
    // The destination chosen at the start decides the ending, so it is asked before Release.
    if (m_result.IntoSound()) {
        if (complete) {
            // Resolved by the same function as at the start of the rendering, so an empty
            // selection again covers the whole sound.
            const RenderRange range = ResolveRenderRange(*this);
            m_result.CopyInto(m_sound, range.startFrame, range.startFrame + range.frameCount);
            m_sound.SetModified(true);
        }
    } else if (!complete) {
        // An unfinished preview is replaced by a stereo 16-bit one of zero frames, so no partial
        // result remains.
        m_preview.Create(2, 16, m_sound.GetRate(), 0);
    }
    m_result.Release();
    if (complete && play) ++m_playRequests;
}

} // namespace velar
