/*
 * Picks the buffer that rendered stereo frames are written to, and copies frames kept aside into
 * the sound's selection afterwards. Release or a new Begin drops those frames, so CopyInto has to
 * come before either.
 */
#include "spatial/RenderedResult.h"

#include <cstring>

#include "wave/WaveBuffer.h"

namespace velar {

// Defined here, where CWaveBuffer is complete, because the unique_ptr member cannot delete a type
// that is only forward-declared.
CRenderedResult::CRenderedResult() = default;
CRenderedResult::~CRenderedResult() = default;

CWaveBuffer* CRenderedResult::Begin(const CWaveBuffer& sound, CWaveBuffer& preview, bool applyToSound, int frames)
{
    Release();
    m_intoSound = applyToSound && sound.GetChannels() == 2;
    if (m_intoSound) {
        // Kept aside: a cancel leaves the sound as it was, and a loud result that has to be
        // made again still finds its input.
        m_aside = std::make_unique<CWaveBuffer>();
        if (!m_aside->Create(2, sound.GetBitsPerSample(), sound.GetRate(), frames)) {
            m_aside.reset();
            return nullptr;
        }
        return m_aside.get();
    }
    if (!preview.Create(2, 16, sound.GetRate(), frames)) {
        preview.Create(2, 16, sound.GetRate(), 0);
        return nullptr;
    }
    return &preview;
}

bool CRenderedResult::FitsInto(const CWaveBuffer& sound, int start, int end) const
{
    // Without frames kept aside this is false, so CopyInto does nothing after a preview. With 1000
    // frames kept, 500…1500 fits and 500…1400 does not.
    return m_aside && sound.GetChannels() == 2 && sound.GetBitsPerSample() == m_aside->GetBitsPerSample() && start >= 0 &&
           end <= sound.GetFrameCount() && end - start == m_aside->GetFrameCount();
}

bool CRenderedResult::CopyInto(CWaveBuffer& sound, int start, int end) const
{
    if (!FitsInto(sound, start, end)) return false;
    // The start is widened before the multiplication, so the byte offset of a late frame does not
    // overflow an int.
    if (m_aside->GetDataSize() > 0)
        std::memcpy(sound.GetData() + static_cast<int64_t>(start) * sound.GetBlockAlign(), m_aside->GetData(),
                    static_cast<size_t>(m_aside->GetDataSize()));
    return true;
}

void CRenderedResult::Release()
{
    m_aside.reset();
    m_intoSound = false;
}

} // namespace velar
