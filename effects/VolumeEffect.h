#pragma once
#include "effects/EffectProcessor.h"

namespace velar {

/// The setting of the Volume dialog.
struct CVolumeParams {
    static constexpr int kMin = 0;
    static constexpr int kMax = 300;
    static constexpr int kDefault = 100;
    int volume = kDefault; ///< gain in percent, kMin … kMax
};

/// Volume: every value times volume × 0.01 (in single precision). No ceiling: the store
/// holds what passes full scale.
class CVolumeProcessor final : public TEffectProcessor<CVolumeProcessor> {
public:
    CVolumeProcessor(const CVolumeParams& params, const EffectFormat& format);
    void Restart() override {}
    void Process(CFloatBlock& block) override;

private:
    friend class TEffectProcessor<CVolumeProcessor>;
    struct Tuning {
        float gain = 1.0f;
    } m_tuning;
};

} // namespace velar
