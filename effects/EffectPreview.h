#pragma once
#include <memory>
#include <string>

#include "audio/RefillProcessor.h"
#include "effects/EffectRun.h"

namespace velar {

class CWaveDeck;

/// Live preview of an effect: the range plays over and over through the effect's processor,
/// refill by refill, while the sound itself stays as it is. A new setting takes over at the
/// next refill, crossing over from the old one within that refill's block, so a change is
/// heard within about a tenth of a second and never clicks.
///
/// What is heard is what applying writes: the same processor runs from the range's first frame
/// on each pass. Only the final levelling (reverberation, equalizer) cannot wait for the whole
/// range: the preview levels by the peaks heard since the last change, which after one pass
/// are those of the whole range.
class CEffectPreview final : public IRefillProcessor {
public:
    /// A preview of the sound's frames startFrame … endFrame (equal: the whole sound).
    CEffectPreview(CWaveDeck& sound, int startFrame, int endFrame);
    ~CEffectPreview() override;
    CEffectPreview(const CEffectPreview&) = delete;
    CEffectPreview& operator=(const CEffectPreview&) = delete;

    /// The effect to hear, from the next refill on. False (why says why) when its processor
    /// cannot be made for this sound; the previous one then stays.
    bool SetEffect(const EffectFactory& factory, std::string& why);
    /// Starts playing the range, looping. False when there is nothing to play or no effect, or
    /// the device refused (the sound has shown why).
    bool Start();
    /// Stops it, if it is what the sound plays.
    void Stop();
    bool IsPlaying() const;

    int StartFrame() const { return m_nStart; }
    int EndFrame() const { return m_nEnd; }
    /// Frames per device buffer while previewing (8 ms): ten of them are queued, so a change
    /// is heard some 80 ms later, with room enough for a busy moment of the windows.
    static int BufferFrames(int rate);

    void ProcessRefill(uint8_t* data, int count, int bytePos) override;

private:
    void Restart();
    void ProcessPiece(uint8_t* data, int frames);
    void Level(int frames);

    CWaveDeck& m_sound;
    int m_nStart = 0;
    int m_nEnd = 0;
    EffectFormat m_format;
    std::unique_ptr<CEffectProcessor> m_current;
    std::unique_ptr<CEffectProcessor> m_next;
    CFloatBlock m_block;
    CFloatBlock m_other; ///< the old setting's output while crossing over
    CFloatBlock m_input; ///< the piece as it came, when the result is levelled
    EffectPeaks m_peaks;
    float m_factors[2] = {1.0f, 1.0f};
    bool m_bFreshLevels = true;
    int m_nNextByte = -1;
};

} // namespace velar
