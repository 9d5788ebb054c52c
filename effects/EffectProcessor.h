#pragma once
#include <memory>
#include <string>

#include "effects/FloatBlock.h"

namespace velar {

/// The sound and range an effect runs on.
struct EffectFormat {
    int rate = 44100;  ///< frames per second
    int bits = 16;     ///< 8 or 16
    int channels = 2;  ///< 1 or 2
    int frames = 0;    ///< frames in the effect range (what a fade spans)

    /// Full scale of the sound's own values: 32768 for 16 bits, 128 for 8 bits.
    float FullScale() const { return bits == 8 ? 128.0f : 32768.0f; }
    /// The largest value the sound stores: 32767 or 127.
    float Ceiling() const { return FullScale() - 1.0f; }
};

/// The largest |value| of each channel that went into and came out of a run.
struct EffectPeaks {
    float in[2] = {0.0f, 0.0f};
    float out[2] = {0.0f, 0.0f};
};

/// One effect's processing with its settings and its running state: the range is fed to it
/// block after block, in order, and every block is changed in place. Applying an effect and
/// hearing its preview run the same processor, so the preview sounds as the result will.
class CEffectProcessor {
public:
    /// A level factor that leaves the channel as it came in.
    static constexpr float kKeepInput = -1.0f;

    explicit CEffectProcessor(const EffectFormat& format) : m_format(format) {}
    virtual ~CEffectProcessor() = default;

    const EffectFormat& Format() const { return m_format; }

    /// Back to the first frame of the range, with the state of a fresh run.
    virtual void Restart() = 0;
    /// The next block.Frames() frames of the range, every channel of the sound.
    virtual void Process(CFloatBlock& block) = 0;
    /// A copy, state and all.
    virtual std::unique_ptr<CEffectProcessor> Clone() const = 0;
    /// Takes the settings of another processor of the same effect, keeping this one's place and
    /// state (a setting changed while the preview plays). False for another effect.
    virtual bool Retune(const CEffectProcessor& other) = 0;

    /// Whether the whole result is levelled at the end, from the peaks of the run.
    virtual bool Levels() const { return false; }
    /// The factor each channel's result is multiplied by at the end; kKeepInput leaves that
    /// channel as it was.
    virtual void LevelFactors(const EffectPeaks& /*peaks*/, float factors[2]) const { factors[0] = factors[1] = 1.0f; }
    /// Whether results go back into the sound rounded (Store8/Store16) rather than truncated.
    virtual bool RoundsOnStore() const { return false; }

protected:
    EffectFormat m_format;
};

/// Clone and Retune for a processor whose settings are the member m_tuning.
template <class Derived>
class TEffectProcessor : public CEffectProcessor {
public:
    using CEffectProcessor::CEffectProcessor;
    std::unique_ptr<CEffectProcessor> Clone() const override { return std::make_unique<Derived>(static_cast<const Derived&>(*this)); }
    bool Retune(const CEffectProcessor& other) override
    {
        const auto* same = dynamic_cast<const Derived*>(&other);
        if (!same) return false;
        static_cast<Derived&>(*this).m_tuning = same->m_tuning;
        static_cast<Derived&>(*this).Retuned();
        return true;
    }

protected:
    /// After new settings came in (a derived class refreshes what follows from them).
    void Retuned() {}
};

} // namespace velar
