/*
 * Turns a percentage into one linear factor, 150 becoming 1.5, and multiplies each sample of each
 * channel by it, with no state between blocks.
 */
#include "effects/VolumeEffect.h"

namespace velar {

CVolumeProcessor::CVolumeProcessor(const CVolumeParams& params, const EffectFormat& format) : TEffectProcessor(format)
{
    m_tuning.gain = static_cast<float>(params.volume) * 0.01f;
}

void CVolumeProcessor::Process(CFloatBlock& block)
{
    const float g = m_tuning.gain;
    for (int c = 0; c < block.Channels(); ++c) {
        float* v = block.Channel(c);
        for (int i = 0; i < block.Frames(); ++i) v[i] *= g;
    }
}

} // namespace velar
