#pragma once
#include <memory>

namespace velar {

class CWaveBuffer;

/// The receiving side of a rendering's block-wise hand-over, shared by the documents that
/// implement ISpatialDocument: which sound the frames are written into, and how frames kept
/// aside go into the selection at the end.
class CRenderedResult {
public:
    CRenderedResult();
    ~CRenderedResult();

    /// A stereo sound with applyToSound: a new sound of the sound's width kept aside here;
    /// otherwise the preview, made a 16-bit stereo sound of frames frames at the sound's rate.
    /// nullptr (and the preview empty) when the memory is refused.
    CWaveBuffer* Begin(const CWaveBuffer& sound, CWaveBuffer& preview, bool applyToSound, int frames);
    /// Whether the frames of this hand-over go into the sound's selection.
    bool IntoSound() const { return m_intoSound; }
    /// Copies the frames kept aside into sound over start … start + their length; false when
    /// they do not fit there exactly.
    bool CopyInto(CWaveBuffer& sound, int start, int end) const;
    /// Whether CopyInto would copy them, asked before the sound is touched.
    bool FitsInto(const CWaveBuffer& sound, int start, int end) const;
    /// Drops the frames kept aside.
    void Release();

private:
    std::unique_ptr<CWaveBuffer> m_aside;
    bool m_intoSound = false;
};

} // namespace velar
