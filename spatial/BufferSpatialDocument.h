#pragma once
#include <memory>
#include <string>

#include "spatial/RenderedResult.h"
#include "spatial/SpatialDocument.h"
#include "wave/WaveBuffer.h"

namespace velar {

/// The 3D engine's view of a sound in memory with a selection, for the command-line tool and
/// the tests: the write-back operations change the sound or fill a preview sound, and opening
/// the preview as a new sound keeps a copy here under its title. Requests to play are counted,
/// not played.
class CBufferSpatialDocument final : public ISpatialDocument {
public:
    /// Selection [startFrame, endFrame); equal ends mean the whole sound.
    explicit CBufferSpatialDocument(CWaveBuffer& sound, int startFrame = 0, int endFrame = 0);

    const CWaveBuffer& Sound() const override { return m_sound; }
    void GetSelection(int& startFrame, int& endFrame) const override;
    void WriteFloatPairs(std::span<const float> values, bool play, int count, bool stereo16) override;
    void PreviewFloatPairs(std::span<const float> values, bool play, int count, bool stereo16) override;
    void PreviewFloatFrames(std::span<const float> values, bool play, int count, bool stereo16) override;
    void OpenPreviewAsNewDocument(const std::string& prefix, int number) override;
    CWaveBuffer* BeginRenderedResult(bool applyToSound, int frames) override;
    void EndRenderedResult(bool complete, bool play) override;

    const CWaveBuffer& Preview() const { return m_preview; }
    CWaveBuffer& Preview() { return m_preview; }
    /// The sound made by OpenPreviewAsNewDocument; nullptr before.
    CWaveBuffer* Opened() { return m_opened.get(); }
    const std::string& OpenedTitle() const { return m_openedTitle; }
    int PlayRequests() const { return m_playRequests; }

private:
    void MakePreview(std::span<const float> values, bool play, int frames, bool stereo16);

    CWaveBuffer& m_sound;
    CWaveBuffer m_preview;
    CRenderedResult m_result;
    std::unique_ptr<CWaveBuffer> m_opened;
    std::string m_openedTitle;
    int m_start;
    int m_end;
    int m_playRequests = 0;
};

} // namespace velar
